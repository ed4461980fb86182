/*
 * Runs the purge of local sales data for a range of days. cmdDepurar_Click takes the steps in
 * order: check that products could be reloaded, ask for confirmation, get a supervisor's
 * authorisation, purge, report. Cerrar is the way out that sets sincronizar_, and
 * MostrarDepurarTablas reads that flag after the dialog ends to decide whether to synchronise.
 * Leaving through "Salir" goes to reject and the flag stays false.
 */
#include "maintenance/frmDepurarTablas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/reglas_ventanas.h"
#include "maintenance/depuracion.h"
#include "maintenance/servicios_mantenimiento.h"

namespace teskpos {

frmDepurarTablas::frmDepurarTablas(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDepurarTablas"));
    setWindowTitle(QStringLiteral("Depuración de Tablas"));
    SinCierrePorEscape(this); // its own buttons or its close box close it
    auto* marco = new QGroupBox(QStringLiteral("Depuración de Tablas"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    // The frame's caption is bold; what it holds is not.
    QFont negrita = marco->font();
    negrita.setBold(true);
    marco->setFont(negrita);
    // Children inherit the font of their group box, so each widget inside has to be given the
    // plain one explicitly.
    QFont normal = negrita;
    normal.setBold(false);
    auto* texto = new QLabel(QStringLiteral("Seleccione el rango de fechas en el cual desea eliminar datos de las tablas "
                                            "referente a ventas de la base de datos local:"),
                             marco);
    texto->setWordWrap(true);
    texto->setFont(normal);
    dtpFechaInicial_ = new QDateEdit(marco);
    dtpFechaInicial_->setObjectName(QStringLiteral("dtpFechaInicial"));
    dtpFechaFinal_ = new QDateEdit(marco);
    dtpFechaFinal_->setObjectName(QStringLiteral("dtpFechaFinal"));
    for (QDateEdit* fecha : {dtpFechaInicial_, dtpFechaFinal_}) {
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        fecha->setCalendarPopup(true);
        fecha->setFont(normal);
    }
    chkProducto_ = new QCheckBox(QStringLiteral("Reprocesar Artículos"), marco);
    chkProducto_->setObjectName(QStringLiteral("chkProducto"));
    chkTeclado_ = new QCheckBox(QStringLiteral("Eliminar Tabla relacionada a la configuración del teclado"), marco);
    chkTeclado_->setObjectName(QStringLiteral("chkTeclado"));
    for (QCheckBox* caja : {chkProducto_, chkTeclado_})
        caja->setFont(normal);

    auto* fechas = new QHBoxLayout;
    fechas->addWidget(dtpFechaInicial_);
    auto* al = new QLabel(QStringLiteral("Al:"), marco);
    al->setFont(normal);
    fechas->addWidget(al);
    fechas->addWidget(dtpFechaFinal_);
    fechas->addStretch();
    auto* vertical = new QVBoxLayout(marco);
    vertical->addWidget(texto);
    vertical->addLayout(fechas);
    vertical->addWidget(chkProducto_);
    vertical->addWidget(chkTeclado_);

    auto* cmdDepurar = new QPushButton(QStringLiteral("Depurar"), this);
    cmdDepurar->setObjectName(QStringLiteral("cmdDepurar"));
    auto* cmdCancelar = new QPushButton(QStringLiteral("Salir"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    for (QPushButton* b : {cmdDepurar, cmdCancelar}) {
        // Neither button answers to Enter, so a stray key press cannot start a purge.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdDepurar, &QPushButton::clicked, this, &frmDepurarTablas::cmdDepurar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdDepurar);
    botones->addWidget(cmdCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(marco);
    principal->addLayout(botones);
    TamanoVentana(this, QSize(460, 240));

    InicializarFechas();
}

void frmDepurarTablas::InicializarFechas()
{
    // The date is read once, so both ends come from the same day even around midnight. Opened on 1
    // May, the range starts as 30 April to 1 May.
    const QDate hoy = QDate::currentDate();
    dtpFechaInicial_->setDate(hoy.addDays(-1));
    dtpFechaFinal_->setDate(hoy);
}

void frmDepurarTablas::Cerrar()
{
    // Set before accept so that the flag is in place when exec returns to MostrarDepurarTablas.
    sincronizar_ = true;
    accept();
}

void frmDepurarTablas::cmdDepurar_Click()
{
    // The window stays open after a refused authorisation, so a new attempt must start without the
    // access left by an earlier one.
    acceso_.bAcceso = false;
    try {
        // Deleting every product with nothing to reload them would leave the desk
        // without products.
        if (chkProducto_->isChecked() && !ServiciosMantenimiento().LeerProductos) {
            // Returns without Cerrar: the window stays open and the user can untick the box and go
            // on.
            MsgInfo(kMsgReprocesarSinSincronizacion);
            return;
        }
        // The question comes before the authorisation, so a supervisor is called only for a purge
        // that the user has confirmed.
        if (!Dialogos().PreguntaSiNo(kMsgConfirmarDepuracion, QStringLiteral("Pregunta"), IconoMensaje::Pregunta,
                                     RespuestaDefecto::No)) {
            // Answering No deletes nothing but still leaves through Cerrar, so the synchronisation
            // runs.
            Cerrar();
            return;
        }
        if (!SolicitarAutorizacion(acceso_, this))
            return;
        OpcionesDepuracion o;
        o.dFechaInicial = dtpFechaInicial_->date();
        o.dFechaFinal = dtpFechaFinal_->date();
        o.bTeclado = chkTeclado_->isChecked();
        o.bProductos = chkProducto_->isChecked();
        // Declared outside the inner block because the result is needed after the wait cursor has
        // ended.
        std::optional<ResultadoDepuracion> hecho;
        {
            // The block limits the wait cursor to the purge, so that it is gone before the result
            // message waits for the user.
            CursorEspera espera;
            hecho = DepurarTablas(o);
        }
        // An empty result shows no message at this point; the window closes all the same.
        if (hecho)
            Dialogos().Mensaje(MensajeDepuracion(*hecho), IconoMensaje::Informacion, QStringLiteral("Mensaje"));
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    // Reached after a purge, an empty result and an exception alike, so the synchronisation is due
    // in all three cases.
    Cerrar();
}

void MostrarDepurarTablas(QWidget* parent)
{
    bool sincronizar = false;
    {
        // The inner block destroys the dialog before the synchronisation starts, so the flag has
        // to be copied out first.
        frmDepurarTablas ventana(parent);
        ventana.exec();
        sincronizar = ventana.Sincronizar();
    }
    if (sincronizar)
        SincronizarTrasMantenimiento();
}

} // namespace teskpos
