// Arbitrary bytes read as a configuration file: the reader must neither crash nor change the
// shape of the lists, and leaves only values the records can hold. The write and second read are
// fuzz_csv_round_trip's: they cost a hundred times more than reading a short input.

#include <cstddef>
#include <cstdint>

#include "fuzz/csv_fuzz_baseline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)csv_fuzz::read_checked(data, size);
    return 0;
}
