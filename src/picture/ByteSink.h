// How an encoder hands over the bytes of the file it makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Receives the file's bytes in order; throws to abort the write.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;
