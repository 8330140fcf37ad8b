#include "Trash.h"

namespace yotsubane {
namespace {

// The Recycle Bin keeps no path that a program could restore from, so the
// overwrite stays a plain replace here.
class NoTrash : public ITrash {
public:
    std::optional<std::string> MoveToTrash(const std::string&) override { return std::nullopt; }
    bool Restore(const std::string&, const std::string&) override { return false; }
};

} // namespace

std::unique_ptr<ITrash> MakeNativeTrash(std::string) { return std::make_unique<NoTrash>(); }

} // namespace yotsubane
