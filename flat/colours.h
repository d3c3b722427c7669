// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>

// The look's colours, each written once. First the greys that the background
// picture and the controls share; then, for each kind of control, what it
// paints in them, under the names of its colour settings.
namespace flat::look {

inline constexpr QRgb Black = 0x000000;
inline constexpr QRgb White = 0xFFFFFF;
// The sunken panel, and the window under the picture: the controls on the
// panel blend into it.
inline constexpr QRgb PanelGrey = 0x8F8F8F;
// The frame and the title band of the picture.
inline constexpr QRgb FrameGrey = 0xB9B9B9;
// The fields of the number and the port, and a lit radio circle.
inline constexpr QRgb FieldGrey = 0xD6D6D6;
// The one-pixel outline of the panel's controls.
inline constexpr QRgb OutlineGrey = 0x595959;
// Every text on the fixed fills of the controls and the picture, whatever
// the user's colour scheme.
inline constexpr QRgb TextColor = Black;

namespace window {
inline constexpr QRgb Color = PanelGrey;
}

// The dial button (FlatSpeedButton).
namespace speedButton {
inline constexpr QRgb Color = PanelGrey;
// The face under the pointer (the button takes no focus): its ColorFocused
// setting, named for what it shows.
inline constexpr QRgb ColorHot = 0x9F9F9F;
inline constexpr QRgb ColorDown = 0x646464;
inline constexpr QRgb ColorBorder = 0x7E7E7E;
inline constexpr QRgb ColorHighLight = White;
inline constexpr QRgb ColorShadow = Black;
} // namespace speedButton

// The close button of the title band.
namespace closeButton {
inline constexpr QRgb Color = FrameGrey;
}

namespace radioButton {
inline constexpr QRgb Color = PanelGrey;
inline constexpr QRgb ColorFocused = FieldGrey; // focused or under the pointer
inline constexpr QRgb ColorDown = 0xA2A2A2;
inline constexpr QRgb ColorBorder = OutlineGrey;
inline constexpr QRgb ColorDot = Black;
} // namespace radioButton

// The port box (FlatComboBox), its open list included.
namespace comboBox {
inline constexpr QRgb Color = FieldGrey;
inline constexpr QRgb ColorBorder = OutlineGrey;
inline constexpr QRgb ColorArrowBackground = 0xB2B2B2;
inline constexpr QRgb ColorArrow = Black;
} // namespace comboBox

// The number field (FlatEdit).
namespace edit {
inline constexpr QRgb ColorFlat = FieldGrey;
inline constexpr QRgb ColorFocused = 0xDDDDDD; // lit: focused or under the pointer
inline constexpr QRgb ColorBorder = OutlineGrey;
} // namespace edit

// The status list (FlatListBox).
namespace listBox {
inline constexpr QRgb ColorItemsRect = FrameGrey;
inline constexpr QRgb Color = PanelGrey; // the arrow strips
inline constexpr QRgb ColorBorder = OutlineGrey;
inline constexpr QRgb ColorItemsSelect = 0xA3A3A3;
inline constexpr QRgb ColorArrow = Black;
// An arrow that cannot scroll: grey, with a white copy a pixel off.
inline constexpr QRgb ColorArrowEngraved = 0x666666;
inline constexpr QRgb ColorArrowEngravedLight = White;
} // namespace listBox

} // namespace flat::look
