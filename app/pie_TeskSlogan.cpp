// Foot of the sales tickets of this build: the park's slogan.
#include "core/pie_ticket.h"

namespace teskpos {
QString PieTicket()
{
    return PieTicketTeskSlogan();
}
}
