#include "Doublet.h"

#include "lumavex/line/LineModel.h"

namespace lumavex {

SweepRequest doublet(double startM, double stepM, double stopM) {
    SweepRequest request;
    request.line = {395.0, 0.902, 0.1583, 0.0, kSpeedOfLight, 0.7416};
    request.loads[0] = SlotLoad{70, 19, 3'700'000};
    request.loads[1] = SlotLoad{7713, 11191, 7'100'000};
    request.loads[2] = SlotLoad{2567, 4290, 14'200'000};
    request.startM = startM;
    request.stepM = stepM;
    request.stopM = stopM;
    return request;
}

std::size_t rowsOf(const SweepRequest& request) {
    return *countSweepRows(request.startM, request.stopM, request.stepM);
}

}  // namespace lumavex
