// SPDX-License-Identifier: MIT
#pragma once
// What the volume under a folder gives, learnt from its type, its mount
// options and a look at names already there: nothing is made in the folder.

#include <string>
#include <string_view>

#include "FileSystem.h"

namespace yotsubane {

// The file system's type and options as the mount table tells them.
struct TMountType {
    std::string type;    // "ext4", "vfat", "fuse.sshfs", "fuseblk" ...
    std::string source;  // the device, image or share
    std::string options; // the super block's options, comma-separated
};

// The facts for a file system of `magic` (statfs' f_type) mounted as `mount`,
// before any probe; `foldsCase` there is the type's usual behaviour.
TVolumeFacts FactsOfType(long magic, const TMountType& mount);

// The facts of the volume holding `folder`; those of a plain POSIX volume
// when it cannot be read.
TVolumeFacts LearnPosixVolume(const std::string& folder);

// Whether the volume holding `folder` is a round trip away (FactsOfType's
// `remote`), from its type alone: nothing in the folder is read.
bool IsRemoteVolume(const std::string& folder);

// The mount table's line for the device `major:minor`, from the text of
// /proc/self/mountinfo.
TMountType MountOfDevice(std::string_view mountinfo, unsigned major, unsigned minor);

} // namespace yotsubane
