#pragma once
// What the windows of the cash day see of the main window: the desk state of its
// menus and toolbar, and its flags. frmPrincipal implements it; tests use a
// recording stand-in.
namespace teskpos {

class IVentanaPrincipal {
public:
    virtual ~IVentanaPrincipal() = default;

    // Menus for an open (true) or closed (false) desk.
    virtual void ProcesoCaja(bool bApertura) = 0;
    // The five desk buttons of the toolbar.
    virtual void HabilitarBotonesCaja(bool bHabilitar) = 0;
    // "Sincronizar Datos (Dia Anterior)", enabled only by the cash opening.
    virtual void HabilitarSincronizarDiaAnterior(bool bHabilitar) = 0;

    // True once a live cash report has printed in this pass of the closing; the
    // balancing window prints its slips only then.
    bool bCerrar = false;
    // The report attempt marker shared with the cash reports.
    short iIntentoReporte = 0;
    // The last cash report run gave up because the desk's file refused every
    // attempt (nothing of it printed or kept): a turn change does not go on
    // without its X.
    bool bReporteRechazadoPorLaCaja = false;
};

} // namespace teskpos
