#pragma once

namespace sign {

// The sign's geometry for a number of placard lines, in pixels of the sign panel.
struct SignLayout {
    int BoardHeight;      // Shape2.Height
    int BackgroundTop;    // Shape1.Top
    int BackgroundHeight; // Shape1.Height
    bool ThirdLineShown;  // Pancarte3.Visible and Edit3.Visible
    bool operator==(const SignLayout&) const = default;
};

inline constexpr SignLayout TwoLineLayout{33, 80, 90, false};
inline constexpr SignLayout ThreeLineLayout{52, 101, 69, true};

} // namespace sign
