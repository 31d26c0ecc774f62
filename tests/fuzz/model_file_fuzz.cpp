// libFuzzer target for the form model file's reader. Every input is taken as a file's text:
//  - a refused one names the file, says what is wrong, and leaves the model as it was;
//  - an accepted one holds only finite weights, writes back to a text that reads back the
//    same model, and that text writes back byte for byte the same;
//  - the chances of any accepted weights are numbers that sum to one.
// Seeded with valid files (tests/fuzz/model_file_seeds/), so mutations start from the format.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/chances.hpp"
#include "model/model_file.hpp"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "model file fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    model::Form_Model read{};
    read.Lambda = 0.5;
    const model::Form_Model before = read;
    const storage::File_Result result = model::Read_Model_Text(text, "m.json", read);
    if (!result.Ok()) {
        if (result.Error.rfind("m.json: ", 0) != 0 || result.Error.size() <= 8)
            Fail("a refusal without the file's name or a problem", result.Error);
        if (!(read == before)) Fail("a refused file changed the model", result.Error);
        return 0;
    }
    for (double weight : read.Feature_Weights)
        if (!std::isfinite(weight)) Fail("a weight that is no finite number", text);
    const std::string written = model::Model_File_Text(read);
    model::Form_Model again{};
    if (const storage::File_Result reread = model::Read_Model_Text(written, "m.json", again);
        !reread.Ok())
        Fail("what was written does not read back", reread.Error + "\n" + written);
    if (!(again == read)) Fail("what was written reads back another model", written);
    if (model::Model_File_Text(again) != written) Fail("writing it again changes it", written);
    // Two runners whose features are all 1 and all 0: every weight counts in one score.
    std::vector<model::Feature_Values> field(2);
    field[0].fill(1);
    const std::vector<double> chances = model::Chances(field, read.Feature_Weights);
    if (!std::isfinite(chances[0]) || !std::isfinite(chances[1]) ||
        std::abs(chances[0] + chances[1] - 1) > 1e-12)
        Fail("chances that are no numbers or do not sum to one", written);
    return 0;
}
