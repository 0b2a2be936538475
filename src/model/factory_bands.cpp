/*
 * Builds the factory scope fixed-edge bands and band-stacking registers from constant tables. Both
 * tables have kBandCount rows, and each row becomes one record numbered from 1 in table order.
 * Every scope band carries three edge pairs. Every band stack carries three registers, whose
 * frequency, mode and data flag come from the table and whose other fields take one shared value.
 */
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "model/factory.hpp"

namespace varnolt {

// Each table row becomes one ScopeBand with BandNumber set by position, from 1 to 13, plus its
// name, range text and three edge pairs.
std::vector<ScopeBand> make_default_scope_bands() {
    struct Row {
        std::string_view name;
        std::string_view range_text;
        std::array<EdgePair, 3> edges;
    };
    // The array is sized by kBandCount, so a table with too many rows fails to compile, and a
    // short one would leave trailing rows empty.
    static constexpr std::array<Row, kBandCount> kRows{{
        {"Bande 01 (VLF/LF/MF)", "0.03 - 1.60 MHz",
         {{{500'000, 1'500'000}, {100'000, 600'000}, {130'000, 140'000}}}},
        {"Bande 02 (160m)", "1.60 - 2.00 MHz",
         {{{1'800'000, 2'000'000}, {1'810'000, 1'850'000}, {1'840'000, 1'875'000}}}},
        {"Bande 03 (80m & 60m)", "2.00 - 6.00 MHz",
         {{{3'500'000, 3'800'000}, {3'500'000, 3'600'000}, {5'350'000, 5'370'000}}}},
        {"Bande 04 (40m)", "6.00 - 8.00 MHz",
         {{{7'000'000, 7'200'000}, {7'000'000, 7'050'000}, {7'050'000, 7'150'000}}}},
        {"Bande 05 (30m)", "8.00 - 11.00 MHz",
         {{{10'100'000, 10'150'000}, {10'100'000, 10'130'000}, {10'130'000, 10'150'000}}}},
        {"Bande 06 (20m)", "11.00 - 15.00 MHz",
         {{{14'000'000, 14'350'000}, {14'000'000, 14'100'000}, {14'100'000, 14'350'000}}}},
        {"Bande 07 (17m)", "15.00 - 19.00 MHz",
         {{{18'068'000, 18'168'000}, {18'068'000, 18'110'000}, {18'110'000, 18'168'000}}}},
        {"Bande 08 (15m)", "19.00 - 22.00 MHz",
         {{{21'000'000, 21'450'000}, {21'000'000, 21'150'000}, {21'150'000, 21'450'000}}}},
        {"Bande 09 (12m)", "22.00 - 26.00 MHz",
         {{{24'890'000, 24'990'000}, {24'890'000, 24'930'000}, {24'930'000, 24'990'000}}}},
        {"Bande 10 (10m)", "26.00 - 30.00 MHz",
         {{{28'000'000, 29'700'000}, {28'000'000, 28'500'000}, {28'500'000, 29'700'000}}}},
        {"Bande 11 (VHF Bas)", "30.00 - 45.00 MHz",
         {{{30'000'000, 45'000'000}, {35'000'000, 40'000'000}, {40'000'000, 45'000'000}}}},
        {"Bande 12 (6m / 50 MHz)", "45.00 - 60.00 MHz",
         {{{50'000'000, 52'000'000}, {50'000'000, 50'500'000}, {50'500'000, 52'000'000}}}},
        {"Bande 13 (4m / 70 MHz)", "60.00 - 74.80 MHz",
         {{{70'000'000, 70'500'000}, {70'000'000, 70'250'000}, {70'250'000, 70'500'000}}}},
    }};
    std::vector<ScopeBand> bands;
    bands.reserve(kRows.size());
    // The counter is a uint8_t; 13 bands fit easily.
    std::uint8_t number = 1;
    for (const Row& row : kRows) {
        bands.push_back(ScopeBand{number++, std::string(row.name), std::string(row.range_text), row.edges});
    }
    return bands;
}

std::vector<BandStack> make_default_band_stacks() {
    struct Register {
        std::uint64_t frequency_hz;
        OperatingMode mode;
        bool data_mode;
    };
    struct Row {
        std::string_view name;
        std::array<Register, 3> registers;
    };
    using enum OperatingMode;
    // The order of the three registers in a row sets their StackIndex from 1 to 3.
    static constexpr std::array<Row, kBandCount> kRows{{
        {"1.8 MHz (160m)", {{{1'800'000, CW, false}, {1'840'000, LSB, false}, {1'900'000, AM, false}}}},
        {"3.5 MHz (80m)", {{{3'500'000, CW, false}, {3'600'000, LSB, false}, {3'700'000, LSB, false}}}},
        {"7.0 MHz (40m)", {{{7'000'000, CW, false}, {7'074'000, USB, true}, {7'100'000, LSB, false}}}},
        {"10.1 MHz (30m)", {{{10'100'000, CW, false}, {10'136'000, USB, true}, {10'140'000, RTTY, false}}}},
        {"14.0 MHz (20m)", {{{14'000'000, CW, false}, {14'074'000, USB, true}, {14'200'000, USB, false}}}},
        {"18.068 MHz (17m)", {{{18'068'000, CW, false}, {18'100'000, USB, true}, {18'130'000, USB, false}}}},
        {"21.0 MHz (15m)", {{{21'000'000, CW, false}, {21'074'000, USB, true}, {21'250'000, USB, false}}}},
        {"24.890 MHz (12m)", {{{24'890'000, CW, false}, {24'915'000, USB, true}, {24'950'000, USB, false}}}},
        {"28.0 MHz (10m)", {{{28'000'000, CW, false}, {28'074'000, USB, true}, {28'500'000, USB, false}}}},
        {"50.0 MHz (6m)", {{{50'000'000, CW, false}, {50'313'000, USB, true}, {51'500'000, FM, false}}}},
        {"70.0 MHz (4m)", {{{70'000'000, CW, false}, {70'150'000, USB, true}, {70'200'000, FM, false}}}},
        {"GENE (Couverture Générale)", {{{15'000'000, AM, false}, {10'000'000, AM, false}, {5'000'000, AM, false}}}},
        {"Bande Spéciale / 5 MHz (60m)",
         {{{5'357'000, USB, true}, {5'363'000, USB, false}, {5'403'500, USB, false}}}},
    }};
    std::vector<BandStack> stacks;
    stacks.reserve(kRows.size());
    // BandCode follows table position, so the twelfth row, "GENE", gets code 12.
    std::uint8_t code = 1;
    for (const Row& row : kRows) {
        BandStack stack;
        stack.BandCode = code++;
        stack.Name = std::string(row.name);
        // StackIndex runs from 1 and the arrays from 0. For example, index 2 reads registers[1]
        // and writes stack.registers[1].
        for (std::uint8_t index = 1; index <= 3; ++index) {
            const Register& source = row.registers[index - 1];
            StackRegister& target = stack.registers[index - 1];
            target.StackIndex = index;
            target.FrequencyHz = source.frequency_hz;
            target.Mode = source.mode;
            target.DataMode = source.data_mode;
            // The fields missing from the table get one value for every register: filter 1, tone
            // off, and 885 for both tone settings.
            target.Filter = 1;
            target.ToneMode = ToneMode::Off;
            target.RepeaterToneHz = 885;
            target.TSqlHz = 885;
        }
        stacks.push_back(std::move(stack));
    }
    return stacks;
}

}  // namespace varnolt
