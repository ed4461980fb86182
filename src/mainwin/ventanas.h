#pragma once
// The windows and reports the main window (and the sales screens) open, registered
// by the parts of the program that own them. An entry nobody registered is not available yet: the main
// window says so instead of opening anything.
#include <functional>

class QString;
class QWidget;

namespace teskpos {

class IVentanaPrincipal;

using AbrirVentana = std::function<void(QWidget* padre)>;

struct VentanasPrincipal {
    // Maintenance.
    AbrirVentana ProductoLista;
    AbrirVentana TipoCambioLista;
    AbrirVentana ConfiguraTeclado;
    AbrirVentana CabeceraImpresion;
    AbrirVentana ConfiguraImpresora;
    AbrirVentana DepurarTablas;
    AbrirVentana Usuarios;
    AbrirVentana Parametros;
    AbrirVentana TiposTarjeta;
    std::function<void(IVentanaPrincipal&, QWidget*)> AperturaCaja;
    // Operations.
    AbrirVentana CajaRegistradora;
    AbrirVentana CajaFull;
    AbrirVentana ConsultaOP;
    AbrirVentana ExportaX1aExcel;
    AbrirVentana ReporteStock;
    // Cash reports: true when the report printed.
    std::function<bool(IVentanaPrincipal&)> ReporteX;
    std::function<bool(IVentanaPrincipal&)> ReporteX1;
    std::function<bool(IVentanaPrincipal&, QWidget*)> ReporteZFecha;
    std::function<bool(IVentanaPrincipal&, QWidget*)> ReporteZ1Fecha;
    // Advance sales.
    AbrirVentana VentaFutura;
    AbrirVentana ConsultasCtaCte;
    // A new customer with a first card (the advance-sale window's "Nuevo Cliente").
    AbrirVentana ClienteNuevo;
    // Synchronisation with the back office (bDiaAnterior: the earlier day's data).
    std::function<void(bool bDiaAnterior)> Sincronizar;
    // Sends one day of the desk to the back office again (toolbar "Sincronizar").
    AbrirVentana SincronizarFecha;
    // Reprint and void, opened by the sales screens: the reprint window gets the
    // site of the screen's customer card (trimmed, possibly empty).
    std::function<void(QWidget* padre, const QString& idLocal)> Reimpresion;
    AbrirVentana AnulaTransaccion;
};

VentanasPrincipal& Ventanas();

} // namespace teskpos
