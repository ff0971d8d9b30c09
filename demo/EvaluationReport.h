// The evaluation's figures as text: the table for standard output and summary.txt, and the CSV file
// with one row per pose. Errors pool over all poses (their sums add up); times average over poses.
#pragma once

#include "demo/Evaluation.h"

#include <string>

// What every pose of a run shares.
struct EvaluationRun {
    int width, height;
    int edgeCount;  // edge lines in the scene's buffer, all drawn every frame
    int timedFrames;
};

std::string evaluationTable(const Array<PoseEvaluation> &results, const EvaluationRun &run);
bool writeEvaluationCsv(const std::string &path, const Array<PoseEvaluation> &results, const EvaluationRun &run);
// False, reported, when the file can't be written.
bool writeTextFile(const std::string &path, const std::string &text);
