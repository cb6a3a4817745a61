#include "console/console.h"
#include "review/review.h"

int main() { return con::runTerminal([] { review::startReview(); }); }
