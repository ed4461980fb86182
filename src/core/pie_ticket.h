#pragma once
#include <QString>

namespace teskpos {

// The text printed at the foot of sales tickets. Each executable links its own
// definition (app/pie_<program>.cpp), which returns one of the two texts below;
// it is the only thing the two builds do not share.
QString PieTicket();

// TeskRules: the park's rules, twelve lines joined by CR LF (the trailing blanks
// belong to the lines), no line end after the last.
QString PieTicketTeskRules();
// TeskSlogan: the park's slogan, one line.
QString PieTicketTeskSlogan();

} // namespace teskpos
