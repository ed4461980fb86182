#pragma once
// "Control de Caja Registradora": the hub of the desk. Its menus and toolbar are
// enabled by the desk's state (open, closed, closing interrupted) and the user's
// profile; every entry hands its work to the part of the program that owns it.
#include <QMainWindow>
#include <QMap>

#include "core/frmAutorizarOperacion.h"
#include "mainwin/principal.h"

class QAction;
class QToolBar;

namespace teskpos {

// Indexes of the operations menu entries.
enum IndiceOperacion : short {
    kOpCambioTurno = 1,
    kOpCajaRegistradora = 3,
    kOpCajaFull = 4,
    kOpReporteX = 6,
    kOpReporteZ = 8,
    kOpConsultaOP = 15,
    kOpReporteX1 = 16,
    kOpReporteX1Excel = 17,
};

class frmPrincipal final : public QMainWindow, public IVentanaPrincipal {
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget* parent = nullptr);
    frmPrincipal(const frmPrincipal&) = delete;
    frmPrincipal& operator=(const frmPrincipal&) = delete;

    // The one main window of the run (created on first use).
    static frmPrincipal& Instancia();
    static void Liberar();

    // IVentanaPrincipal
    void ProcesoCaja(bool bApertura) override;
    void HabilitarBotonesCaja(bool bHabilitar) override;
    void HabilitarSincronizarDiaAnterior(bool bHabilitar) override;

    void ManejarControles(bool bTodoFlag);
    // The menu rules of the logged-in user's profile; at the window's load and at
    // every login that shows it again.
    void AplicarPerfil();
    void Crear_Tabla_Histdescuentos();

    // The operations-menu handler (the toolbar and the turn change use it too).
    // These three handlers, like every other entry of the menus, show a failure
    // inside an entry in an information box instead of ending the program.
    void mnuOperaciones_Click(short indice);
    void mnuMantenimiento_Click(short indice);
    void Toolbar1_ButtonClick(const QString& clave);

    // Controls, found the way the program names them.
    QAction* EntradaOperaciones(short indice) const { return operaciones_.value(indice); }
    QAction* EntradaMantenimiento(short indice) const { return mantenimiento_.value(indice); }
    QAction* Entrada(const QString& nombre) const;
    QAction* Boton(const QString& clave) const;

    AccesoSupervisor& Acceso() { return acceso_; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Form_Load();
    void Operaciones(short indice);
    void Mantenimiento(short indice);
    void BotonCaja(const QString& clave);
    void CambioTurno();
    void CierreZ();
    bool Autorizar();
    QAction* Agregar(QMenu* menu, const QString& titulo, const QString& nombre);

    QMap<short, QAction*> operaciones_;
    QMap<short, QAction*> mantenimiento_;
    QMap<QString, QAction*> botones_;
    QToolBar* Toolbar1_ = nullptr;
    AccesoSupervisor acceso_;
};

// Makes the login show this window once a user is in.
void RegistrarVentanaPrincipal();

} // namespace teskpos
