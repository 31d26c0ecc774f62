// The program's one state object and its reset.
#include "app/program.hpp"

#include <memory>
#include <type_traits>

namespace app {

Program_State Program;

// The recovery claim holds a lock, which can be let go of but not copied or moved: so the
// state is made again in place rather than assigned, which lets the lock go and leaves no
// member out.
// Making it cannot throw, so the state is never left destroyed.
static_assert(std::is_nothrow_default_constructible_v<Program_State>);

void Reset_Program() {
    std::destroy_at(&Program);
    std::construct_at(&Program);
}

} // namespace app
