#include "pos/employees_and_time_cards.h"

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/temp_store.h"

namespace oak {
namespace {

class EmployeesAndTimeCards : public ::testing::Test {
protected:
    test::TempStore store;
    // Job codes 3, 5 with rates 6.50 and 7.00; job codes 1, 2 with 11.25 and 14.00.
    void WriteCrew() {
        fixtures::WriteEmployees(store.Path(),
                                 {{17, "Ann", "Lee", {3, 5, 0, 0, 0}, {650, 700, 0, 0, 0}},
                                  {42, "Bo", "Ruiz", {1, 2, 0, 0, 0}, {1125, 1400, 0, 0, 0}}});
    }
};

TEST_F(EmployeesAndTimeCards, ShiftHoursCountMinutesAndPassMidnight) {
    struct Case {
        int in, out;
        float hours;
    };
    const Case cases[] = {{2200, 600, 8.0f},
                          {900, 1730, 8.5f},
                          {930, 930, 0.0f},
                          {2330, 15, 0.75f},
                          {0, 2359, 23.0f + 59.0f / 60.0f},
                          {1145, 1200, 0.25f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ShiftHours(c.in, c.out), c.hours) << c.in << " to " << c.out;
}

TEST_F(EmployeesAndTimeCards, EmployeesAreReadInFileOrderWithEntryZeroEmpty) {
    WriteCrew();
    LoadEmployees();
    const TimeCardsState& s = TimeCards();
    ASSERT_EQ(s.EmployeeCount, 2);
    EXPECT_EQ(s.EmployeeNumbers[1], 17);
    EXPECT_EQ(s.EmployeeNumbers[2], 42);
    EXPECT_EQ(s.EmployeeJobs[2], (EmployeeJobTable{1, 2, 0, 0, 0}));
    EXPECT_EQ(s.EmployeeRates[1], (EmployeeJobTable{650, 700, 0, 0, 0}));
    EXPECT_EQ(s.EmployeeJobs[0], EmployeeJobTable{});

    // The job code decides the rate; a job the employee does not have pays nothing, and
    // so does entry 0 or an entry past the table.
    EXPECT_EQ(PayRate(1, 5), 700);
    EXPECT_EQ(PayRate(1, 3), 650);
    EXPECT_EQ(PayRate(1, 4), 0);
    EXPECT_EQ(PayRate(2, 2), 1400);
    EXPECT_EQ(PayRate(0, 1), 0);
    EXPECT_EQ(PayRate(9, 1), 0);

    // Every load starts again: without the file there are no employees.
    store.Remove("DATA/Employee.DAT");
    LoadEmployees();
    EXPECT_EQ(TimeCards().EmployeeCount, 0);
    EXPECT_EQ(PayRate(1, 5), 0);
}

TEST_F(EmployeesAndTimeCards, EmployeesBeyondTheLinesOfTheFileAreLeftOut) {
    // One line of 32 fields reads as two employees, but the tables hold one line's worth.
    store.Write("DATA/Employee.DAT", "5,\"A\",\"B\",1,900,0,0,0,0,0,0,0,0,0,0,0,"
                                     "6,\"C\",\"D\",1,1200,0,0,0,0,0,0,0,0,0,0,0\r\n");
    LoadEmployees();
    EXPECT_EQ(TimeCards().EmployeeCount, 1);
    EXPECT_EQ(PayRate(1, 1), 900);
}

TEST_F(EmployeesAndTimeCards, CardCostRoundsHoursRateAndProductToTwoDecimalsTiesToEven) {
    struct Case {
        int minutes;
        std::int32_t rate;
        std::int64_t hundredthsOfCent;
    };
    const Case cases[] = {
        {510, 700, 595000},  // 8.5 h at 7.00: 59.50 dollars
        {485, 1000, 808330}, // 808.33 hundredths of hours at 10.00
        {1, 150, 250},       // 1.67 * 1.50 = 2.505 cents: the tie goes down to 2.50
        {1, 250, 418},       // 1.67 * 2.50 = 4.175 cents: the tie goes up to 4.18
        {20, 1050, 34996},   // 33.33 * 10.50 = 349.965 cents: down to 349.96
        {20, 1150, 38330},   // 33.33 * 11.50 = 383.295 cents: up to 383.30
        {40, 1125, 75004},   // 66.67 * 11.25 = 750.0375 cents: 750.04
        {90, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardCost(static_cast<float>(c.minutes) / 60.0f, c.rate), c.hundredthsOfCent)
            << c.minutes << " minutes at " << c.rate;
}

TEST_F(EmployeesAndTimeCards, TimeCardsAddHoursAndCostOfTheDay) {
    WriteCrew();
    fixtures::WriteTimeCards(store.Path(), "240108",
                             {{17, 5, 900, 1730},    // 8.5 h at 7.00: 5950 cents
                              {17, 4, 900, 1000},    // a job Ann does not have: no cost
                              {42, 1, 2200, 600},    // 8 h at 11.25: 9000 cents
                              {99, 1, 1100, 1101},   // not an employee: hours only
                              {42, 2, 1200, 1220}}); // 0.33 h at 14.00: 466.62 cents
    std::int64_t hours = 0;
    TimeCards().WeekLabourCost = 0;
    LoadTimeCards(hours, "240108.JOU");
    EXPECT_EQ(hours, 850 + 100 + 800 + 2 + 33);
    EXPECT_EQ(TimeCards().WeekLabourCost, 595000 + 900000 + 46662);

    // A second day adds to both; a day without cards adds nothing.
    fixtures::WriteTimeCards(store.Path(), "240109", {{42, 1, 800, 900}});
    LoadTimeCards(hours, "240109");
    LoadTimeCards(hours, "240110");
    EXPECT_EQ(hours, 1785 + 100);
    EXPECT_EQ(TimeCards().WeekLabourCost, 1541662 + 112500);
}

TEST_F(EmployeesAndTimeCards, AddedCardsCostTheRatesLoadedLast) {
    WriteCrew();
    fixtures::WriteTimeCards(store.Path(), "240108", {{17, 5, 900, 1000}});
    LoadEmployees();
    // Ann's rate for job 5 goes from 7.00 to 9.00 after the load.
    fixtures::WriteEmployees(store.Path(),
                             {{17, "Ann", "Lee", {3, 5, 0, 0, 0}, {650, 900, 0, 0, 0}}});
    std::int64_t hours = 0;
    TimeCards().WeekLabourCost = 0;
    AddTimeCards(hours, "240108");
    EXPECT_EQ(TimeCards().WeekLabourCost, 70000);
    LoadTimeCards(hours, "240108");
    EXPECT_EQ(TimeCards().WeekLabourCost, 70000 + 90000);
    EXPECT_EQ(hours, 200);
    // A day without cards adds nothing.
    AddTimeCards(hours, "240109");
    EXPECT_EQ(hours, 200);
}

TEST_F(EmployeesAndTimeCards, AShortLastCardIsNoCard) {
    WriteCrew();
    store.Write("REPORTS/240108.TIM",
                fixtures::TimeCardBytes({{17, 5, 900, 1000}}) + std::string("\x11\x00\x05", 3));
    std::int64_t hours = 0;
    LoadTimeCards(hours, "240108");
    EXPECT_EQ(hours, 100);
}

} // namespace
} // namespace oak
