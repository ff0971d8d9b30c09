// The cells of one line of the evaluation's CSV file, which never quotes a cell.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> csvCells(const std::string &line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ',')) cells.push_back(cell);
    return cells;
}
