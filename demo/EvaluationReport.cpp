/*
 * Turns the measured poses into text: an aligned table for people, with a pooled row at the end,
 * and a CSV file with one line per pose for programs. Both take their numbers through the same
 * helpers, so equal pictures and empty masks read alike in each. The text is built up in memory
 * piece by piece, and the file writer here takes any such text, the table included.
 */
#include "demo/EvaluationReport.h"

#include "platform/MessageBox.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Each call yields at most 511 characters and cuts off the rest without a sign. Build long text
// from several calls, or append it directly as the table's fixed paragraphs are.
std::string format(const char *pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof(text), pattern, arguments);
    va_end(arguments);
    return text;
}

// A figure for the table or the CSV file: "inf" for equal pictures, "nan" when nothing was compared.
std::string figure(double value, int decimals) {
    // Spelled out here because printf's own text for these values can differ between C libraries.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return format("%.*f", decimals, value);
}

// The edge pass is the copy and the drawing of the edges together; both reports take its cost from
// here.
double edgePassMs(const PoseEvaluation &result) { return result.passMs[PassCopy] + result.passMs[PassEdges]; }

// The pooled figures of all poses, named "overall".
PoseEvaluation evaluationTotal(const Array<PoseEvaluation> &results) {
    // Errors are pooled as sums and turned into decibels only afterwards, so each pose weighs by
    // its number of compared pixels. Averaging the poses' decibels instead would let one pose with
    // equal pictures make the result infinite.
    PoseEvaluation total;
    std::strcpy(total.pose.name, "overall");
    // Times are plain means over the poses: frames of 10 and 14 ms give 12. Without poses the
    // share is 0, which avoids dividing by zero.
    const double share = results.isEmpty() ? 0 : 1.0 / results.getCount();
    for (const PoseEvaluation &result : results) {
        for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
            addErrorSums(total.whole[frame], result.whole[frame]);
            addErrorSums(total.edges[frame], result.edges[frame]);
            addErrorSums(total.written[frame], result.written[frame]);
        }
        total.edgePixels += result.edgePixels;
        total.changedPixels += result.changedPixels;
        for (int pass = 0; pass < FramePassCount; pass++) total.passMs[pass] += result.passMs[pass] * share;
        total.frameMs += result.frameMs * share;
        total.frameOffMs += result.frameOffMs * share;
        total.peerFrameMs += result.peerFrameMs * share;
    }
    return total;
}

// The names must stay in the order in which writeEvaluationCsv appends its values. The columns
// from fill_ms to edges_ms follow the order of FramePass, because the writer loops over that enum.
const char *evaluationCsvHeader() {
    return "pose,edge_pixels,edge_psnr_off,edge_psnr_on,edge_psnr_peer,edge_mae_off,edge_mae_on,edge_mae_peer,"
           "psnr_off,psnr_on,psnr_peer,mae_off,mae_on,mae_peer,written_psnr_off,written_psnr_on,written_psnr_peer,"
           "edge_count,edge_pass_pixels,fill_ms,ambient_ms,lights_ms,copy_ms,edges_ms,edge_pass_ms,frame_ms,"
           "frame_off_ms,peer_frame_ms,width,height";
}

}  // namespace

std::string evaluationTable(const Array<PoseEvaluation> &results, const EvaluationRun &run) {
    std::string text = format("Edge anti-aliasing evaluation at %dx%d, %d edge lines, times averaged over %d frames\n",
                              run.width, run.height, run.edgeCount, run.timedFrames);
    text += "Against a 4x4-supersampled reference (16 samples a pixel, box-filtered in linear light);\n"
            "the peer is the frame at 2x2 the size (4 samples a pixel) without the edge pass. Edge\n";
    text += format("pixels: the frame without the pass differs from the reference by more than %d/255 in some\n",
                   EdgePixelThreshold);
    text += "channel; written pixels: those the edge pass changed. Both supersampled frames read the\n"
            "textures' mip levels of the frame at the window size. Times: GPU per pass, CPU per frame\n"
            "until the GPU is done. evaluation.csv holds these figures and more: the whole picture's MAE\n"
            "and the GPU time of each pass, pose by pose.\n\n";
    const PoseEvaluation total = evaluationTotal(results);
    // The pose column is as wide as the longest name, so that the tables fit in 100 columns for names
    // of up to 23 characters.
    int nameWidth = int(std::strlen(total.pose.name));
    for (const PoseEvaluation &result : results) nameWidth = std::max(nameWidth, int(std::strlen(result.pose.name)));
    // Makes three cells of a space and 6 characters, 21 in all. That equals the space and the 20
    // characters which the headings put between their bars, so a change to one width needs the
    // other changed with it.
    auto threeFigures = [](const ErrorSums *sums, double (*measure)(const ErrorSums &)) {
        std::string cells;
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            cells += format(" %6s", figure(measure(sums[frame]), 2).c_str());
        return cells;
    };
    // Names the columns in the order of EvaluatedFrame, the order in which threeFigures walks the
    // sums.
    const std::string offOnPeer = format(" %6s %6s %6s", "off", "on", "peer");

    // The quality: PSNR over the edge pixels, the whole picture and the pixels the pass wrote.
    text += format("%-*s %7s | %-20s | %-20s | %s\n", nameWidth, "", "edge", " edge PSNR dB", " whole PSNR dB",
                   " written PSNR dB");
    text += format("%-*s %7s |%s |%s |%s\n", nameWidth, "pose", "pixels", offOnPeer.c_str(), offOnPeer.c_str(),
                   offOnPeer.c_str());
    // The poses and the pooled row share this one format, which keeps their columns aligned.
    auto qualityRow = [&](const PoseEvaluation &r) {
        return format("%-*s %7ld |%s |%s |%s\n", nameWidth, r.pose.name, r.edgePixels,
                      threeFigures(r.edges, peakSignalToNoise).c_str(),
                      threeFigures(r.whole, peakSignalToNoise).c_str(),
                      threeFigures(r.written, peakSignalToNoise).c_str());
    };
    for (const PoseEvaluation &result : results) text += qualityRow(result);
    text += qualityRow(total);

    // The edge pixels' mean error and the times.
    text += format("\n%-*s %7s | %-20s | %7s | %s\n", nameWidth, "", "pass", " edge MAE (0-255)", "pass",
                   " frame ms");
    text += format("%-*s %7s |%s | %7s |%s\n", nameWidth, "pose", "wrote", offOnPeer.c_str(), "GPU ms",
                   offOnPeer.c_str());
    // The times are passed one by one and not from an array, so they must be put in the heading's
    // order by hand: off, on, peer.
    auto costRow = [&](const PoseEvaluation &r) {
        return format("%-*s %7ld |%s | %7.3f | %6.2f %6.2f %6.2f\n", nameWidth, r.pose.name, r.changedPixels,
                      threeFigures(r.edges, meanAbsoluteError).c_str(), edgePassMs(r), r.frameOffMs, r.frameMs,
                      r.peerFrameMs);
    };
    for (const PoseEvaluation &result : results) text += costRow(result);
    text += costRow(total);

    // From here on the figures are those of the pooled row, the means over the poses.
    text += "\nGPU ms per pass (overall):";
    for (int pass = 0; pass < FramePassCount; pass++)
        text += format(" %s %.3f", framePassName(FramePass(pass)), total.passMs[pass]);
    text += format("\nEdge pass (copy + edges): %.3f ms GPU; frame %.2f ms with it, %.2f ms without;\n"
                   "the 4-sample peer's frame %.2f ms\n",
                   edgePassMs(total), total.frameMs, total.frameOffMs, total.peerFrameMs);
    return text;
}

// Holds the poses only, without the pooled row, so that a program reading it doesn't count that
// row as one more pose.
bool writeEvaluationCsv(const std::string &path, const Array<PoseEvaluation> &results, const EvaluationRun &run) {
    std::string text = std::string(evaluationCsvHeader()) + "\n";
    for (const PoseEvaluation &r : results) {
        text += format("%s,%ld", r.pose.name, r.edgePixels);
        // Each of these loops fills three columns in the order off, on, peer, and the order of the
        // loops themselves has to match the header.
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            text += "," + figure(peakSignalToNoise(r.edges[frame]), 4);
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            text += "," + figure(meanAbsoluteError(r.edges[frame]), 4);
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            text += "," + figure(peakSignalToNoise(r.whole[frame]), 4);
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            text += "," + figure(meanAbsoluteError(r.whole[frame]), 4);
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            text += "," + figure(peakSignalToNoise(r.written[frame]), 4);
        // The edge count and the picture size belong to the run and repeat on every line, so that
        // a line can be read on its own.
        text += format(",%d,%ld", run.edgeCount, r.changedPixels);
        for (int pass = 0; pass < FramePassCount; pass++) text += format(",%.4f", r.passMs[pass]);
        text += format(",%.4f,%.4f,%.4f,%.4f,%d,%d\n", edgePassMs(r), r.frameMs, r.frameOffMs, r.peerFrameMs,
                       run.width, run.height);
    }
    return writeTextFile(path, text);
}

bool writeTextFile(const std::string &path, const std::string &text) {
    OutputFile file;
    if (file.open(path.c_str())) {
        // Success is reported only once finish has agreed. A file that can't be opened and one
        // that can't be finished both fall through to the same message.
        file.write(text.data(), text.size());
        if (file.finish()) return true;
    }
    showError(writeFailureText(path.c_str()).c_str());
    return false;
}
