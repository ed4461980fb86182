#pragma once
// Same-day reconciliation of the desk's sales register (its factura and boleta
// series) with the back office. Each difference is reported three ways: a mail
// through the back office's sp_send_cdosysmail, a row in its
// MsgErrorRegistroVentas (all but the "no local data" case) and a critical
// message for the cashier. Nothing in the program runs these checks on its own.
//
// The mail's sender and recipients are the configuration keys CorreoRemitente and
// CorreoDestinatarios (section PARAMETROS of VARU.cfg; recipients separated by
// ";"), with the support addresses as defaults.
#include <QDate>
#include <QString>

namespace teskpos {

// Per series: the day's document numbers on the back office (Operacion and
// venta01 together) form one unbroken run. A series without documents that day
// has nothing to check.
void VerificarCorrelativosSQL(const QDate& hoy = QDate::currentDate());
// The day's total quantity sold, local against back office, over the desk's series.
void VerificarSumaProductos(const QDate& hoy = QDate::currentDate());
// The day's number of product lines, local against back office.
void VerificarCantidadProductos(const QDate& hoy = QDate::currentDate());
// Per series on the back office: the day's number of lines and net amount
// (without IGV) against the local ones.
void VerificarTotalesSerie(const QDate& hoy = QDate::currentDate());

// The desk's lines and net amount of `serie` on the day; false (and 0, 0) when
// there are none or they cannot be read.
bool ObtenerTotalSerieLocal(const QString& serie, int& cantidad, double& monto,
                            const QDate& hoy = QDate::currentDate());

QString RemitenteCorreo();
QString DestinatariosCorreo();

} // namespace teskpos
