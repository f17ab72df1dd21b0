// The class identifiers of the two controls, as the bare text that an embed tag's "classid"
// carries.
#pragma once

constexpr char kHyperlinkClassId[] = "2E46102A-386D-11D2-AA32-00409580A05E";
constexpr char kSearchClassId[] = "2E46102E-386D-11D2-AA32-00409580A05E";
