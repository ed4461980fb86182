// Foot of the sales tickets of this build: the park's rules.
#include "core/pie_ticket.h"

namespace teskpos {
QString PieTicket()
{
    return PieTicketTeskRules();
}
}
