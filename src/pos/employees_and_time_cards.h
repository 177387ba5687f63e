#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

// The employees of DATA\Employee.DAT and the day's time cards REPORTS\YYMMDD.TIM, both
// written by the point-of-sale system and only read here, for the weekly report.
//
// Employee.DAT is sequential text, one employee a line of 16 fields: number, two names,
// five pairs of job code and pay rate (cents per hour), three numbers no report uses.
// A time card is 8 bytes: int16 employee number, job code, time in and time out (HHMM).

inline const std::string EmployeesFile = "Employee.DAT"; // in DataDir
constexpr std::size_t TimeCardRecordSize = 8;
constexpr int EmployeeJobSlots = 5;

using EmployeeJobTable = std::array<std::int32_t, EmployeeJobSlots>;

struct TimeCardsState {
    // Entry e (1 to EmployeeCount) is an employee in file order; entry 0 is always
    // empty (no job codes, rate 0). The tables have room for as many employees as the
    // file has lines.
    int EmployeeCount = 0;
    std::vector<std::int32_t> EmployeeNumbers = std::vector<std::int32_t>(2);
    std::vector<EmployeeJobTable> EmployeeJobs = std::vector<EmployeeJobTable>(2);
    std::vector<EmployeeJobTable> EmployeeRates = std::vector<EmployeeJobTable>(2);
    // The labour cost of the cards loaded since the report last set it to 0, in
    // hundredths of a cent (a fixed-point number of cents with two decimals).
    std::int64_t WeekLabourCost = 0;
    void Reset() { *this = TimeCardsState{}; }
};
TimeCardsState& TimeCards();

// Fixed-point hundredths per cent of WeekLabourCost.
constexpr std::int64_t LabourCostScale = 100;

// Rebuilds the employee tables from DATA\Employee.DAT (none without the file).
void LoadEmployees();

// Hours worked from time in to time out (HHMM numbers); a time out before the time in
// passed midnight.
float ShiftHours(int timeIn, int timeOut);

// Cents per hour of employee entry e for job: the rate of the first of its five job
// codes equal to job, 0 when none is (or e is no entry).
std::int32_t PayRate(int e, int job);

// Reloads the employees, then adds the hours of the time cards of date (its first six
// characters, YYMMDD) to manHours (hundredths of hours) and their cost to
// WeekLabourCost. A card of an employee who is not in Employee.DAT counts for hours but
// costs nothing; a day without a card file adds nothing.
void LoadTimeCards(std::int64_t& manHours, const std::string& date);
// LoadTimeCards against the employee tables as they were last loaded, without reloading
// them: a report that reads several days loads the employees once for all of them.
void AddTimeCards(std::int64_t& manHours, const std::string& date);
// AddTimeCards of the bytes of a day's card file read elsewhere (a short last record is
// no card).
void AddTimeCardRecords(std::int64_t& manHours, std::string_view cards);

// The cost of one card in hundredths of a cent: its hours and its rate (dollars per
// hour) each rounded to two decimals, their product rounded to two decimals (ties to
// even throughout).
std::int64_t CardCost(float hours, std::int32_t rateCents);

} // namespace oak
