// The airline game's model as the strategy runs see it: a game from the
// starting table, one day step at a time, the decisions a player can make
// between days (within the limits the dialogs accept) and the figures the
// screens show. Every access to the game's state is in airline_model.cpp,
// so that a change of the state's layout is mended in that one file.
#pragma once


namespace airline {

enum class DayEnd { Continues, Fired, YearCompleted };

int routeCount();

// A new game from the starting table, the random generator seeded with
// `seed` (the game seeds it with the hundredths of the clock, 0 to 99).
void newGame(unsigned seed);
// One day step; the figures below are then those of the day just simulated.
DayEnd simulateDay();
int daysSimulated();

// Routes, numbered 0 to 59 in the order of the route pages.
int seats(int route);
int flights(int route);
double fare(int route);
double promotion(int route);
double profitToday(int route);

// The decisions. Each returns false and changes nothing where the game's
// dialog would refuse the entry: a fare outside 30 to 999, a promotion
// outside 1 to 5000, more flights than the source has, or routes whose
// aircraft differ in size.
bool setFare(int route, int fare);
bool setPromotion(int route, int amount);
bool moveFlights(int from, int to, int count);

// The company.
double profitToDateTotal();
double dayProfitTotal();
double roiPct();                  // return on investment to date; below 0 the player is fired
double decayCount();              // the demand decay counter

}  // namespace airline
