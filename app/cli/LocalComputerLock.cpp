#include "app/cli/LocalComputerLock.h"

namespace cli {

std::mutex& LocalComputerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace cli
