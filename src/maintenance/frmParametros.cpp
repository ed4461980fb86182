/*
 * Edits three settings of the desk: numbering, warehouse and service percentage. The first two are
 * guarded by a check box that both enables the field and decides whether it is saved; the
 * percentage has no box and is part of every save. The first show loads the percentage and the
 * warehouses. cmdGrabar_Click then runs the chosen saves in a fixed order, with bGrabacionOk_
 * carrying the result from one step to the next, and closes only when all have succeeded.
 */
#include "maintenance/frmParametros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "maintenance/mantenimiento.h"
#include "maintenance/parametros.h"

namespace teskpos {

frmParametros::frmParametros(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parametros"));
    SinCierrePorEscape(this); // its own buttons or its close box close it

    txtNumeracion_ = new QLineEdit(this);
    txtNumeracion_->setObjectName(QStringLiteral("txtNumeracion"));
    LimitarLargo(txtNumeracion_, 15);
    FiltroTeclas::Instalar(txtNumeracion_, {4});
    // Has to match the unticked box by hand: the toggled signal connected below fires only on a
    // change, not for the starting state.
    txtNumeracion_->setEnabled(false);
    chkNumeracion_ = new QCheckBox(this);
    chkNumeracion_->setObjectName(QStringLiteral("chkNumeracion"));
    dcbAlmacen_ = new QComboBox(this);
    dcbAlmacen_->setObjectName(QStringLiteral("dcbAlmacen"));
    dcbAlmacen_->setEnabled(false);
    dcbAlmacen_->setMinimumWidth(220);
    chkAlmacen_ = new QCheckBox(this);
    chkAlmacen_->setObjectName(QStringLiteral("chkAlmacen"));
    txtServicio_ = new QLineEdit(this);
    txtServicio_->setObjectName(QStringLiteral("txtServicio"));
    LimitarLargo(txtServicio_, 15);
    FiltroTeclas::Instalar(txtServicio_, {4});

    auto* rejilla = new QGridLayout;
    const std::array<QString, 3> titulos{QStringLiteral("Numeración"), QStringLiteral("Almacén"),
                                         QStringLiteral("% Servicio")};
    // The position is the grid row, so this order must match the captions above and the rows 0 and
    // 1 given to the two boxes below.
    const std::array<QWidget*, 3> campos{txtNumeracion_, dcbAlmacen_, txtServicio_};
    for (int i = 0; i < 3; ++i) {
        rejilla->addWidget(new QLabel(titulos[static_cast<size_t>(i)], this), i, 0);
        rejilla->addWidget(new QLabel(QStringLiteral(":"), this), i, 1);
        rejilla->addWidget(campos[static_cast<size_t>(i)], i, 2);
    }
    rejilla->addWidget(chkNumeracion_, 0, 3);
    rejilla->addWidget(chkAlmacen_, 1, 3);

    auto* cmdGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));
    auto* cmdCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdGrabar->setAutoDefault(false);
    cmdCerrar->setAutoDefault(false);
    connect(cmdGrabar, &QPushButton::clicked, this, &frmParametros::cmdGrabar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdGrabar);
    botones->addStretch();
    botones->addWidget(cmdCerrar);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rejilla);
    principal->addLayout(botones);

    // Ticking enables the field and unticking disables it again, but its content is kept.
    connect(chkNumeracion_, &QCheckBox::toggled, txtNumeracion_, &QWidget::setEnabled);
    connect(chkAlmacen_, &QCheckBox::toggled, dcbAlmacen_, &QWidget::setEnabled);

    // Each call links one pair, so together they form a chain and must stay in this order:
    // numbering, its box, "Grabar", "Cerrar", warehouse, its box, percentage.
    QWidget::setTabOrder(txtNumeracion_, chkNumeracion_);
    QWidget::setTabOrder(chkNumeracion_, cmdGrabar);
    QWidget::setTabOrder(cmdGrabar, cmdCerrar);
    QWidget::setTabOrder(cmdCerrar, dcbAlmacen_);
    QWidget::setTabOrder(dcbAlmacen_, chkAlmacen_);
    QWidget::setTabOrder(chkAlmacen_, txtServicio_);
}

void frmParametros::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A second load would append the warehouses again, as Form_Load does not clear the list.
    if (cargado_)
        return;
    cargado_ = true;
    Form_Load();
    // The numbering field before it is disabled at this point and cannot take the focus, so it
    // goes to the box that enables it.
    chkNumeracion_->setFocus();
}

void frmParametros::Form_Load()
{
    // The service percentage is the desk's own, whether the back office answers or not.
    txtServicio_->setText(Estado().psPorcServ);
    const auto almacenes = ListarAlmacenes();
    // Without an answer the list stays empty, but the percentage above is already shown and can
    // still be saved.
    if (!almacenes)
        return;
    // The name is what the user sees; the code travels as item data and is what gets matched and
    // saved.
    for (const Almacen& a : *almacenes)
        dcbAlmacen_->addItem(a.vDscAlmac, a.cCodAlmac);
    // A code that is not in the list gives -1, which shows no warehouse instead of the first one.
    dcbAlmacen_->setCurrentIndex(dcbAlmacen_->findData(Estado().psAlmacen));
}

void frmParametros::cmdGrabar_Click()
{
    try {
        CursorEspera espera;
        // Starts as true so that a step skipped for an unticked box counts as passed.
        bGrabacionOk_ = true;
        if (chkNumeracion_->isChecked())
            bGrabacionOk_ = GrabarNumeracion(txtNumeracion_->text());
        // A failed step stops those after it. With both boxes ticked and the numbering refused,
        // neither warehouse nor percentage is attempted.
        if (chkAlmacen_->isChecked() && bGrabacionOk_) {
            // With nothing selected an empty code is passed on, and GrabarAlmacen decides what
            // comes of it.
            const QString codigo = dcbAlmacen_->currentIndex() >= 0 ? dcbAlmacen_->currentData().toString() : QString();
            bGrabacionOk_ = GrabarAlmacen(codigo);
        }
        if (bGrabacionOk_)
            bGrabacionOk_ = GrabarServicio(txtServicio_->text());
    } catch (const std::exception& error) {
        // An exception may arrive while the flag still holds true from an earlier step, so it is
        // reset to keep the window from closing as if all had been saved.
        bGrabacionOk_ = false;
        Dialogos().Mensaje(QString::fromUtf8(error.what()), IconoMensaje::Ninguno);
    }
    // The window stays open with its values for another try. Only the exception path has shown a
    // message from here.
    if (!bGrabacionOk_)
        return;
    Dialogos().Mensaje(kMsgConfiguracionGuardada, IconoMensaje::Ninguno);
    accept();
}

void MostrarParametros(QWidget* parent)
{
    frmParametros ventana(parent);
    ventana.exec();
}

} // namespace teskpos
