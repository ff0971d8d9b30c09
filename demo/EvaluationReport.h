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

// The pooled figures of all poses, in a PoseEvaluation named "overall".
PoseEvaluation evaluationTotal(const Array<PoseEvaluation> &results);

std::string evaluationTable(const Array<PoseEvaluation> &results, const EvaluationRun &run);
// The CSV columns, in order, comma-separated: the first line of the file.
const char *evaluationCsvHeader();
bool writeEvaluationCsv(const std::string &path, const Array<PoseEvaluation> &results, const EvaluationRun &run);
// False, reported, when the file can't be written.
bool writeTextFile(const std::string &path, const std::string &text);
