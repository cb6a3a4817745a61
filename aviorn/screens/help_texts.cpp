// The texts of the four help screens: row, column of the first character,
// text; every other cell inside the box is blank.
#include "aviorn/screens/help_screens.h"

namespace aviorn {

namespace {

// Row 24 is the bottom edge and column 79 the right one, so texts have to stay inside them: the
// entry at row 17 starts in column 10, has 67 characters and ends in column 76. Statements such as
// "about five weeks" are fixed text, not taken from the simulation, and need editing by hand if
// its behaviour changes. The remark on speed matches ticksPerDay, where a higher number gives more
// ticks to a day.
const std::vector<PlacedText> kHelpScreen1 = {
    {3, 21, "Help Screen  (1)"},
    {5, 7, "The aim of this AVIORN simulation is to try to survive to the end"},
    {6, 7, "of the year - if you make no changes the firm will sack you after"},
    {7, 7, "about five weeks  because of the heavy financial losses incurred."},
    {8, 7, "The top half of the screen shows daily cumulative results as they"},
    {9, 7, "happen. The lower half presents you with a menu from which you can"},
    {10, 7, "select from a number of options."},
    {12, 7, "First, let us consider the information which is displayed on the"},
    {13, 7, "top portion of the screen. This information is automatically"},
    {14, 7, "updated as the simulation passes from one simulated day to the next"},
    {15, 7, "or as you make decisions. The length of time it takes for a"},
    {16, 7, "simulated day to pass depends on two factors:"},
    {17, 10, "1) The SPEED you select on the options menu - the higher the number"},
    {18, 7, "you type in the slower it will take a day to pass."},
    {19, 10, "2) The speed of your own machine - it takes much less time on"},
    {20, 7, "a 386 machine than on a 286 machine, for example."},
    {22, 14, "Press any key to continue"},
};

// Headings start in column 10 and are padded to nine characters, so their explanations begin in
// column 19. Continuation lines are therefore placed at column 19 as entries of their own; a
// heading padded differently would break that alignment. The closing prompt uses row 23, the last
// one inside the box.
const std::vector<PlacedText> kHelpScreen2 = {
    {3, 21, "Help Screen  (2)"},
    {5, 10, "On the top half of the displayed screen you will note that the"},
    {6, 10, "columns have the following headings:"},
    {8, 10, "Route:   Destination - where a flight is going to, this remains"},
    {9, 19, "unchanged throughout the simulation."},
    {10, 10, "Price:   Price of the air-fare to the corresponding destination."},
    {11, 19, "You may change this value. See options window on the"},
    {12, 19, "lower half of the screen."},
    {13, 10, "Csales:  Cumulative sales on a route to date."},
    {14, 10, "Profit:  Cumulative profit on a route to date."},
    {15, 10, "ROS   :  Return on Sales - profit as a p.c. of sales to date."},
    {16, 10, "ROI   :  Return on Investment - profit as p.c. of investment on a"},
    {17, 19, "route to date."},
    {18, 10, "Seats :  Seating capacity of all aircraft flying the route."},
    {19, 10, "Used  :  per centage of the seats taken up overall on the route"},
    {20, 19, "on the day being simulated."},
    {23, 17, "Press any key to continue"},
};

// Carries on the list of headings from the second screen, but with labels padded to eight
// characters, so continuation lines start in column 18 here. Rows 12 and 13 have no entry and stay
// blank, setting the note on rescheduling apart from the list.
const std::vector<PlacedText> kHelpScreen3 = {
    {3, 21, "Help Screen  (3)"},
    {5, 10, "Flt   : Number of flights per day on a route. You may change"},
    {6, 18, "this figure."},
    {7, 10, "Mshare: Cumulative market share per route to date."},
    {8, 10, "Canc  : Number of flights cancelled on the day in question due"},
    {9, 18, "to unforeseen circumstances."},
    {10, 10, "Adv   : Amount of money allocated daily to promoting sales"},
    {11, 18, "for a given route. You may alter this amount."},
    {14, 9, "Nb: When you change the number of flights per day, you have to"},
    {15, 9, "indicate the destination to where you are going to reschedule"},
    {16, 9, "and from where you are rescheduling flights. Eg; 2 flights"},
    {17, 9, "from  Abrdn ( Aberdeen) to Amstdm ( Amsterdam). It is important"},
    {18, 9, "to note that you can only switch aircraft which have the same"},
    {19, 9, "seating capacity on each route. An aircraft with a seating"},
    {20, 9, "capacity of 200 can only be switched to a route where a similar"},
    {21, 9, "size aircraft is used."},
    {23, 16, "Press any key to continue"},
};

// The single keys start in column 11 so that they line up under the 6 of "1-6", which starts in
// column 9. The second column of options is part of the same strings: in rows 18 and 19, 39
// characters come before X and I, which puts both in column 50. Rewording the left half means
// adjusting the blanks after it. Letters are shown as capitals, but lowerKey folds them, so either
// case works.
const std::vector<PlacedText> kHelpScreen4 = {
    {3, 21, "Help Screen  (4)"},
    {5, 7, "The box situated in the lower half of the screen acts as a  window"},
    {6, 7, "and contains instructions which allows you to:"},
    {7, 9, "1) Change the display in the top half of the screen so that you"},
    {8, 7, "can examine data relating to up to 60 different routes."},
    {9, 9, "2) Make decisions regarding price, promotion, aircraft, etc."},
    {10, 9, "3) Review recent performance of any one route graphically."},
    {12, 7, "The options are:"},
    {13, 9, "1-6  Change the view of the flights."},
    {14, 11, "7  Change the price"},
    {15, 11, "8  Change the promotional expenditure"},
    {16, 11, "9  Examine previous data"},
    {17, 11, "A  Accounts summary to date"},
    {18, 11, "S  Switch aircraft between routes      X  Pause / browse"},
    {19, 11, "E  Change the speed of the simulation  I  Abbreviations/seats"},
    {20, 11, "Q  Quit                                H  Help"},
    {21, 11, "F  Save the position"},
    {22, 18, "Press any key to return"},
};

}  // namespace

// Returns a reference to one of the fixed tables, so nothing is copied on each showing.
// showHelpScreens asks for 1 to 4 in turn.
const std::vector<PlacedText>& helpScreenTexts(int screen) {
  switch (screen) {
    case 1: return kHelpScreen1;
    case 2: return kHelpScreen2;
    case 3: return kHelpScreen3;
    // Screen 4 comes through the default, which also means that a number outside 1 to 4 gets this
    // table and the function has a result for any argument.
    default: return kHelpScreen4;
  }
}

}  // namespace aviorn
