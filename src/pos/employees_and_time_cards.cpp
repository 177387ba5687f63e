#include "pos/employees_and_time_cards.h"

#include <cmath>

#include "runtime/directory_names.h"
#include "runtime/program_state.h"
#include "storage/data_files.h"
#include "storage/sequential_text.h"

namespace oak {

namespace {

constexpr int EmployeeFields = 16;

// a / b rounded to the nearest integer, a half to the even neighbour (b > 0).
std::int64_t RoundHalfEven(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > b || (twice == b && q % 2 != 0)) q += a < 0 ? -1 : 1;
    return q;
}

// Minutes after midnight of an HHMM number: whole hundreds rounded down, the rest as
// minutes (the remainder keeps the sign of the number).
int MinutesOf(int hhmm) {
    const int hours = static_cast<int>(std::floor(hhmm / 100.0));
    return hours * 60 + hhmm % 100;
}

std::int32_t IntegerField(SequentialReader& reader) {
    return RoundedNumber(reader.ReadNumber());
}

} // namespace

TimeCardsState& TimeCards() {
    return ProgramState<TimeCardsState>();
}

void LoadEmployees() {
    TimeCardsState& state = TimeCards();
    state.EmployeeCount = 0;
    const int fileNo = OpenDataFileIfPresent(DataDir + EmployeesFile, "I");
    if (fileNo == 0) {
        state.EmployeeNumbers.assign(2, 0);
        state.EmployeeJobs.assign(2, EmployeeJobTable{});
        state.EmployeeRates.assign(2, EmployeeJobTable{});
        return;
    }
    SequentialReader reader(fileNo);
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine();
        ++lines;
    }
    reader.Rewind();
    state.EmployeeNumbers.assign(lines + 1, 0);
    state.EmployeeJobs.assign(lines + 1, EmployeeJobTable{});
    state.EmployeeRates.assign(lines + 1, EmployeeJobTable{});
    while (!reader.AtEnd()) {
        // A line of more than 16 fields reads as more than one employee; those the
        // tables have no room for are read past and left out.
        const bool held = static_cast<std::size_t>(state.EmployeeCount) < lines;
        const std::size_t e = held ? static_cast<std::size_t>(++state.EmployeeCount) : 0;
        EmployeeJobTable jobs{}, rates{};
        const std::int32_t number = IntegerField(reader);
        reader.ReadText();
        reader.ReadText();
        for (int slot = 0; slot < EmployeeJobSlots; ++slot) {
            jobs[slot] = IntegerField(reader);
            rates[slot] = IntegerField(reader);
        }
        for (int unused = 14; unused <= EmployeeFields; ++unused)
            reader.ReadNumber();
        if (!held) continue;
        state.EmployeeNumbers[e] = number;
        state.EmployeeJobs[e] = jobs;
        state.EmployeeRates[e] = rates;
    }
    CloseDataFile(fileNo);
}

float ShiftHours(int timeIn, int timeOut) {
    const int a = MinutesOf(timeIn);
    const int t = timeOut < timeIn ? timeOut + 2400 : timeOut;
    const int b = MinutesOf(t);
    return static_cast<float>(b - a) / 60.0f;
}

std::int32_t PayRate(int e, int job) {
    const TimeCardsState& state = TimeCards();
    if (e < 0 || static_cast<std::size_t>(e) >= state.EmployeeJobs.size()) return 0;
    const EmployeeJobTable& jobs = state.EmployeeJobs[static_cast<std::size_t>(e)];
    for (int slot = 0; slot < EmployeeJobSlots; ++slot)
        if (jobs[slot] == job) return state.EmployeeRates[static_cast<std::size_t>(e)][slot];
    return 0;
}

std::int64_t CardCost(float hours, std::int32_t rateCents) {
    // Hours times 100 with two decimals, as a whole number of ten-thousandths of an hour.
    const auto hc = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(hours) * 10000.0));
    // The rate in dollars with two decimals is rateCents / 100 exactly, so the cost in
    // cents is rateCents * hc / 10000, kept to two decimals.
    return RoundHalfEven(static_cast<std::int64_t>(rateCents) * hc, 100);
}

void LoadTimeCards(std::int64_t& manHours, const std::string& date) {
    LoadEmployees();
    AddTimeCards(manHours, date);
}

void AddTimeCards(std::int64_t& manHours, const std::string& date) {
    const int fileNo = OpenDataFileIfPresent(ReportsDir + date.substr(0, 6) + ".TIM", "BR");
    if (fileNo == 0) return;
    const std::string cards = ReadToEnd(fileNo);
    CloseDataFile(fileNo);
    AddTimeCardRecords(manHours, cards);
}

void AddTimeCardRecords(std::int64_t& manHours, std::string_view cards) {
    TimeCardsState& state = TimeCards();
    for (std::size_t at = 0; at + TimeCardRecordSize <= cards.size(); at += TimeCardRecordSize) {
        const int employee = GetInt16(cards, at);
        const int job = GetInt16(cards, at + 2);
        const float h = ShiftHours(GetInt16(cards, at + 4), GetInt16(cards, at + 6));
        manHours += static_cast<std::int64_t>(std::nearbyint(static_cast<double>(h) * 100.0));
        int e = 0;
        for (int i = 1; i <= state.EmployeeCount; ++i) {
            if (state.EmployeeNumbers[static_cast<std::size_t>(i)] == employee) {
                e = i;
                break;
            }
        }
        state.WeekLabourCost += CardCost(h, PayRate(e, job));
    }
}

} // namespace oak
