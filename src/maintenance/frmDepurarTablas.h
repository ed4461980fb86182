#pragma once
// "Depuración de Tablas": deletes the local sales data of a range of days that
// the back office already holds, optionally with every hot key's product
// ("Eliminar Tabla relacionada a la configuración del teclado") and every product
// ("Reprocesar Artículos"). "Depurar" asks for confirmation (No by default) and a
// supervisor; the purge then says what it did (what of the chosen days it kept,
// and why: MensajeDepuracion), the window closes and the synchronisation reloads
// the masters (also after No or a failure). A refused authorisation leaves the window open;
// "Salir" closes it and synchronises nothing.
//
// The main window opens it modal:  MostrarDepurarTablas(this);
#include <QDialog>

#include "core/frmAutorizarOperacion.h"

class QCheckBox;
class QDateEdit;

namespace teskpos {

class frmDepurarTablas final : public QDialog {
    Q_OBJECT
public:
    explicit frmDepurarTablas(QWidget* parent = nullptr);
    frmDepurarTablas(const frmDepurarTablas&) = delete;
    frmDepurarTablas& operator=(const frmDepurarTablas&) = delete;

    // The window closed through "Depurar": the synchronisation is due.
    bool Sincronizar() const { return sincronizar_; }

    void cmdDepurar_Click();

private:
    void InicializarFechas();
    void Cerrar();

    AccesoSupervisor acceso_;
    bool sincronizar_ = false;
    QDateEdit* dtpFechaInicial_ = nullptr;
    QDateEdit* dtpFechaFinal_ = nullptr;
    QCheckBox* chkProducto_ = nullptr;
    QCheckBox* chkTeclado_ = nullptr;
};

// Shows the window modal and, when it closed through "Depurar", runs the
// synchronisation (or says that it is not available).
void MostrarDepurarTablas(QWidget* parent = nullptr);

} // namespace teskpos
