#pragma once
// The provider of this computer is asked by one thread at a time, however
// it is spelled ("." and "localhost"), when many computers are asked at once.
#include <mutex>

namespace cli {

std::mutex& LocalComputerLock();

}  // namespace cli
