// The download engine's record of a task (xldl.dll's packed structure), filled by its
// XL_QueryTaskInfoEx. Only the named fields carry anything the system reads.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum EngineTaskState : int32_t {
    kEngineTaskFailed = 1,
    kEngineTaskPending = 2,  // the preset of a fresh record
    kEngineTaskComplete = 4,
    // any other value: the task is still going
};

#pragma pack(push, 1)
struct EngineTaskInfo {
    int32_t state = kEngineTaskPending;
    int32_t reserved0 = 0;
    uint8_t reserved1[1040] = {};
    int64_t totalSize = 0;       // bytes of the whole file
    int64_t downloadedSize = 0;  // bytes so far
    float fraction = 0.0f;       // 0.0 to 1.0
    uint8_t reserved2[84] = {};
    int32_t speed = 0;           // bytes per second
    uint8_t reserved3[8] = {};
    uint8_t reserved4 = 0;
    float reserved5 = 0.0f;      // unaligned
    uint8_t reserved6[260] = {};
};
#pragma pack(pop)

static_assert(sizeof(EngineTaskInfo) == 1429, "the engine's record is 1429 bytes");
static_assert(offsetof(EngineTaskInfo, state) == 0, "layout");
static_assert(offsetof(EngineTaskInfo, reserved0) == 4, "layout");
static_assert(offsetof(EngineTaskInfo, reserved1) == 8, "layout");
static_assert(offsetof(EngineTaskInfo, totalSize) == 1048, "layout");
static_assert(offsetof(EngineTaskInfo, downloadedSize) == 1056, "layout");
static_assert(offsetof(EngineTaskInfo, fraction) == 1064, "layout");
static_assert(offsetof(EngineTaskInfo, reserved2) == 1068, "layout");
static_assert(offsetof(EngineTaskInfo, speed) == 1152, "layout");
static_assert(offsetof(EngineTaskInfo, reserved3) == 1156, "layout");
static_assert(offsetof(EngineTaskInfo, reserved4) == 1164, "layout");
static_assert(offsetof(EngineTaskInfo, reserved5) == 1165, "layout");
static_assert(offsetof(EngineTaskInfo, reserved6) == 1169, "layout");
