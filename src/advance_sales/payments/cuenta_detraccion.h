#pragma once
// The one detraction setting the payments tab takes from the invoicing's
// detraction lookups: the bank account of the detraction deposits (the back
// office's parameter 'CTABN').
//
// The advance invoices own those lookups; the payments tab reaches them only
// through this declaration.
#include <QString>
#include <optional>

namespace teskpos {

// The detraction account; std::nullopt when it could not be read (the back office
// out of reach or the query refused, its message shown). A parameter row that is
// missing gives an empty account.
std::optional<QString> CuentaDetraccionPagos();

} // namespace teskpos
