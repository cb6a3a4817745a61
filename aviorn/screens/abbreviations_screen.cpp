// The abbreviations screen: every destination code with its full name,
// grouped by the seats of the route's aircraft. Each list runs down its
// column and goes on in a free part of the next column, under its label.
#include "aviorn/screens/dialogs.h"
#include "aviorn/screens/help_screens.h"

namespace aviorn {

namespace {

// Entries stand in screen order, row by row, so neighbours here often belong to different lists:
// the 150-seat list is column 4, rows 18 to 20, then column 24, rows 4 to 13. Codes are five
// characters, filled with a dot if short ("Rome."), so a name starts eight columns after its code.
// Johannesburg in full would run from column 61 to 80, the last of the line, so its end is an
// entry of its own one row down. The seat groups are fixed text, not read from the route table.
const std::vector<PlacedText> kAbbreviations = {
    {2, 20, "Abbreviations and Seats"},
    {3, 6, "100 seats"},
    {3, 24, "150 seats (cont)"},
    {3, 43, "200 seats (cont)"},
    {3, 61, "250 seats (cont)"},
    {4, 4, "Belft - Belfast"},
    {4, 24, "Islmb - Islamabad"},
    {4, 42, "Paris - Paris"},
    {4, 61, "Hmbrg - Hamburg"},
    {5, 4, "Dubln - Dublin"},
    {5, 24, "Lrnca - Larnaca"},
    {5, 42, "Rome. - Rome"},
    {5, 61, "Istbl - Istambul"},
    {6, 4, "Frkft - Frankfurt"},
    {6, 24, "Malta - Malta"},
    {6, 42, "Vence - Venice"},
    {6, 61, "IOMan - Isle of"},
    {7, 4, "Gibtr - Gibraltar"},
    {7, 24, "Milan - Milan"},
    {7, 42, "Vrona - Verona"},
    {7, 70, "Man"},
    {8, 4, "Glgow - Glasgow"},
    {8, 24, "Mscow - Moscow"},
    {8, 42, "Volgd - Volgagrad"},
    {8, 61, "Jobrg - Johann-"},
    {9, 4, "Hanvr - Hanover"},
    {9, 24, "Ncstl - Newcastle"},
    {9, 42, "Viena - Vienna"},
    {9, 70, "esburg"},
    {10, 4, "HKong - Hong Kong"},
    {10, 24, "Stkhm - Stockholm"},
    {10, 42, "Warsw - Warsaw"},
    {10, 61, "Lzrot - Lanzarotte"},
    {11, 4, "Jersy - Jersey"},
    {11, 24, "Sydny - Sydney"},
    {11, 42, "Zurch - Zurich"},
    {11, 61, "Londn - London"},
    {12, 4, "Kgstn - Kingstone"},
    {12, 24, "Tangr - Tangiers"},
    {12, 61, "Malga - Malaga"},
    {13, 4, "Ldery - Londonderry"},
    {13, 24, "TelAv - Tel Aviv"},
    {13, 46, "250 seats"},
    {13, 61, "Melbn - Melbourne"},
    {14, 4, "Lyons - Lyons"},
    {14, 42, "Alict - Alicante"},
    {14, 61, "Munch - Munich"},
    {15, 4, "Madrd - Madrid"},
    {15, 26, "200 seats"},
    {15, 42, "Athen - Athens"},
    {15, 61, "Oport - Oporto"},
    {16, 24, "Amstd - Amsterdam"},
    {16, 42, "Chcgo - Chicago"},
    {16, 61, "Orldo - Orlando"},
    {17, 6, "150 seats"},
    {17, 24, "Brusl - Brussels"},
    {17, 42, "Cophn - Copenhagen"},
    {17, 61, "Palma - Palma"},
    {18, 4, "Abrdn - Aberdeen"},
    {18, 24, "Lisbn - Lisbon"},
    {18, 42, "Dbrnk - Dubrovnik"},
    {18, 61, "Sgpor - Singapore"},
    {19, 4, "Berln - Berlin"},
    {19, 24, "NYork - New York"},
    {19, 42, "Genva - Geneva"},
    {19, 61, "Tenrf - Teneriffe"},
    {20, 4, "Ibiza - Ibiza"},
    {20, 24, "Nice. - Nice"},
    {20, 42, "Gursy - Gurnsey"},
    {20, 61, "Trnto - Toronto"},
    {22, 18, "Press any key to return"},
};

}  // namespace

// The caller clears the screen first, as the loop does for "i". The closing key replaces that "i"
// in commandKey, and the next redraw pass reads it: closed with "3" while on page 1, the pass
// draws page 1, then page 3, and stays there.
void showAbbreviationsScreen() { showBoxedScreen(kAbbreviations); }

}  // namespace aviorn
