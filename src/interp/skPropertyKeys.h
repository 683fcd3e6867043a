#pragma once
// The keys each object type knows, a table each; the table of object
// types names one of these per row.

#include <span>

namespace tobrina {

struct KeyRow;

std::span<const KeyRow> ButtonKeys();
std::span<const KeyRow> SpeedButtonKeys();
std::span<const KeyRow> TrackBarKeys();
std::span<const KeyRow> LabelKeys();
std::span<const KeyRow> EditBoxKeys();
std::span<const KeyRow> CheckBoxKeys();
std::span<const KeyRow> RadioButtonKeys();
std::span<const KeyRow> ProgressBarKeys();
std::span<const KeyRow> SpinEditKeys();
std::span<const KeyRow> ComboBoxKeys();
std::span<const KeyRow> ListBoxKeys();
std::span<const KeyRow> PanelKeys();
std::span<const KeyRow> ParentPanelKeys();
std::span<const KeyRow> SplitterKeys();
std::span<const KeyRow> ScrollBoxKeys();
std::span<const KeyRow> TreeKeys();
std::span<const KeyRow> TreeExKeys();
std::span<const KeyRow> HtmlKeys();
std::span<const KeyRow> ImageKeys();
std::span<const KeyRow> GifKeys();
std::span<const KeyRow> PicKeys();
std::span<const KeyRow> ListImgKeys();
std::span<const KeyRow> DiagramKeys();
std::span<const KeyRow> GridKeys();
std::span<const KeyRow> HtmlGridKeys();
std::span<const KeyRow> FlashKeys();
std::span<const KeyRow> MediaKeys();

}  // namespace tobrina
