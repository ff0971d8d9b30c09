#include "demo/EvaluationReport.h"

#include "platform/MessageBox.h"
#include "platform/OutputFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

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
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return format("%.*f", decimals, value);
}

double edgePassMs(const PoseEvaluation &result) { return result.passMs[PassCopy] + result.passMs[PassEdges]; }

// The pooled figures of all poses, named "overall".
PoseEvaluation evaluationTotal(const Array<PoseEvaluation> &results) {
    PoseEvaluation total;
    std::strcpy(total.pose.name, "overall");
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
    text += format("Against a 4x4-supersampled reference (16 samples a pixel, box-filtered in linear light); the\n"
                   "peer is the frame at 2x2 the size (4 samples a pixel) without the edge pass. Edge pixels: the\n"
                   "frame without the pass differs from the reference by more than %d/255 in some channel; written\n"
                   "pixels: those the edge pass changed. Both supersampled frames read the textures' mip levels of the\n"
                   "frame at the window size. Times: GPU per pass, CPU per frame until the GPU is done.\n\n",
                   EdgePixelThreshold);
    text += format("%-20s %7s | %-20s | %-20s | %-20s | %-20s | %7s | %6s %6s %6s %6s\n", "", "edge", "edge PSNR dB",
                   "whole PSNR dB", "written PSNR dB", "edge MAE", "pass", "pass", "frame", "frame", "peer");
    text += format("%-20s %7s |", "pose", "pixels");
    for (int group = 0; group < 4; group++) text += format(" %6s %6s %6s |", "off", "on", "peer");
    text += format(" %7s | %6s %6s %6s %6s\n", "wrote", "ms", "on ms", "off ms", "ms");
    auto row = [&](const PoseEvaluation &r) {
        std::string line = format("%-20s %7ld |", r.pose.name, r.edgePixels);
        for (const ErrorSums *sums : {r.edges, r.whole, r.written}) {
            for (int frame = 0; frame < EvaluatedFrameCount; frame++)
                line += format(" %6s", figure(peakSignalToNoise(sums[frame]), 2).c_str());
            line += " |";
        }
        for (int frame = 0; frame < EvaluatedFrameCount; frame++)
            line += format(" %6s", figure(meanAbsoluteError(r.edges[frame]), 2).c_str());
        line += format(" | %7ld | %6.3f %6.2f %6.2f %6.2f\n", r.changedPixels, edgePassMs(r), r.frameMs,
                       r.frameOffMs, r.peerFrameMs);
        return line;
    };
    for (const PoseEvaluation &result : results) text += row(result);
    const PoseEvaluation total = evaluationTotal(results);
    text += row(total);
    text += "\nGPU ms per pass (overall):";
    for (int pass = 0; pass < FramePassCount; pass++)
        text += format(" %s %.3f", framePassName(FramePass(pass)), total.passMs[pass]);
    text += format("\nEdge pass (copy + edges): %.3f ms GPU; frame %.2f ms with it, %.2f ms without; the "
                   "4-sample peer's frame %.2f ms\n",
                   edgePassMs(total), total.frameMs, total.frameOffMs, total.peerFrameMs);
    return text;
}

bool writeEvaluationCsv(const std::string &path, const Array<PoseEvaluation> &results, const EvaluationRun &run) {
    std::string text = std::string(evaluationCsvHeader()) + "\n";
    for (const PoseEvaluation &r : results) {
        text += format("%s,%ld", r.pose.name, r.edgePixels);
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
        file.write(text.data(), text.size());
        if (file.finish()) return true;
    }
    showError(writeFailureText(path.c_str()).c_str());
    return false;
}
