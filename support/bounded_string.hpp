// Bounded_String<N>: a text of at most N bytes (N <= 255) held in place, cut to N on every
// assignment, so no write can run past a text of the race record whatever is assigned to it.
// Text_View is the same text as the field engine binds it: where the bytes are, how many
// fit, and the current length, with a Set that cuts at the capacity.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace support {

class Text_View {
public:
    // Bound to nothing: reads as empty, ignores Set.
    Text_View() = default;

    bool Bound() const { return Length_ != nullptr; }
    std::size_t Capacity() const { return Capacity_; }
    std::string_view Get() const {
        return Bound() ? std::string_view(Data_, *Length_) : std::string_view{};
    }
    // Stores at most Capacity() bytes of the text.
    void Set(std::string_view text) const {
        if (!Bound()) return;
        const std::size_t n = std::min(text.size(), Capacity_);
        std::char_traits<char>::move(Data_, text.data(), n); // the text may be this one's
        *Length_ = static_cast<std::uint8_t>(n);
    }

private:
    template <std::size_t> friend class Bounded_String;
    Text_View(char* data, std::size_t capacity, std::uint8_t* length)
        : Data_(data), Capacity_(capacity), Length_(length) {}

    char* Data_ = nullptr;
    std::size_t Capacity_ = 0;
    std::uint8_t* Length_ = nullptr;
};

template <std::size_t N> class Bounded_String {
    static_assert(N >= 1 && N <= 255, "a bounded text holds 1 to 255 bytes");

public:
    constexpr Bounded_String() = default;
    // From any text: literals, std::string, views, bounded strings of another bound.
    template <typename Text>
    requires std::is_convertible_v<const Text&, std::string_view>
    constexpr Bounded_String(const Text& text) { Assign(text); }
    template <typename Text>
    requires std::is_convertible_v<const Text&, std::string_view>
    constexpr Bounded_String& operator=(const Text& text) {
        Assign(text);
        return *this;
    }

    // Keeps the first N bytes of the text.
    constexpr void Assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::char_traits<char>::move(Bytes_.data(), text.data(), n); // may overlap itself
        Length_ = static_cast<std::uint8_t>(n);
    }

    constexpr std::string_view view() const { return {Bytes_.data(), Length_}; }
    constexpr operator std::string_view() const { return view(); }
    constexpr const char* data() const { return Bytes_.data(); }
    constexpr std::size_t size() const { return Length_; }
    constexpr bool empty() const { return Length_ == 0; }
    static constexpr std::size_t capacity() { return N; }

    // The view the field engine edits through. It refers to this object: bind only texts
    // that outlive the form (the race record does).
    Text_View Bind() { return Text_View(Bytes_.data(), N, &Length_); }

private:
    std::array<char, N> Bytes_{};
    std::uint8_t Length_ = 0;
};

// Texts compare by their bytes only; what lies beyond the length is not part of the text.
template <std::size_t N, std::size_t M>
constexpr bool operator==(const Bounded_String<N>& a, const Bounded_String<M>& b) {
    return a.view() == b.view();
}
template <std::size_t N> constexpr bool operator==(const Bounded_String<N>& a, std::string_view b) {
    return a.view() == b;
}
template <std::size_t N, std::size_t M>
constexpr std::strong_ordering operator<=>(const Bounded_String<N>& a, const Bounded_String<M>& b) {
    return a.view() <=> b.view();
}
template <std::size_t N>
constexpr std::strong_ordering operator<=>(const Bounded_String<N>& a, std::string_view b) {
    return a.view() <=> b;
}

} // namespace support
