#pragma once
// TrelixUI: the game's layer over the engine's UI tree.

#include <string>

namespace TrelixPort {

class TrelixUI {
public:
    // Below 10000: the number with "," group separators (9999 -> "9,999"); from 10000 on: tens of
    // thousands with one decimal and "万" (12345 -> "1.2万").
    static std::string FormatNumber(int number);
};

} // namespace TrelixPort
