#pragma once
#include <string>

// A race or tournament place as the economy service and analytics name it:
// place p (1-based) is sent as the name of value p - 1.
enum class Ranks { rank_1 = 0, rank_2 = 1, rank_3 = 2, rank_4 = 3 };

// "rank_1" .. "rank_4"; a value outside the enumeration is written as its
// number, as the enumeration's own text form does.
std::string RankName(int value);
inline std::string RankName(Ranks value) { return RankName(static_cast<int>(value)); }
