/*
 * Builds the window for one card type and saves it. The mode given to the constructor decides the
 * title and which controls are enabled, and cmdGrabar_Click passes it on to the check and the
 * write. The caller runs the window with exec and then asks pbTablaActualizada whether to read its
 * list again.
 */
#include "maintenance/FrmTablas_sub.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/cursor.h"
#include "maintenance/mantenimiento.h"
#include "maintenance/tipos_tarjeta.h"

namespace teskpos {

FrmTablas_sub::FrmTablas_sub(const QString& psModoTabla, const QString& codigo, const QString& descripcion,
                             QWidget* parent)
    : QDialog(parent)
    , modo_(psModoTabla)
{
    setObjectName(QStringLiteral("FrmTablas_sub"));
    txtcod_ = new QLineEdit(this);
    txtcod_->setObjectName(QStringLiteral("txtcod"));
    LimitarLargo(txtcod_, kLargoCodigoTarjeta);
    txtDes_ = new QLineEdit(this);
    txtDes_->setObjectName(QStringLiteral("txtDes"));
    txtDes_->setMinimumWidth(320);
    LimitarLargo(txtDes_, kLargoDescripcionTarjeta);
    auto* rejilla = new QGridLayout;
    rejilla->addWidget(new QLabel(QStringLiteral("Código          :"), this), 0, 0);
    rejilla->addWidget(txtcod_, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Descripcion   :"), this), 1, 0);
    rejilla->addWidget(txtDes_, 1, 1);

    QStyle* estilo = QApplication::style();
    cmdGrabar_ = new QPushButton(estilo->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    cmdGrabar_->setObjectName(QStringLiteral("cmdGrabar"));
    cmdGrabar_->setToolTip(QStringLiteral("Adicionar datos"));
    auto* cmdSalir = new QPushButton(estilo->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setToolTip(QStringLiteral("Salir"));
    // Without this, Enter in a text field could press one of the two buttons.
    cmdGrabar_->setAutoDefault(false);
    cmdSalir->setAutoDefault(false);
    connect(cmdGrabar_, &QPushButton::clicked, this, &FrmTablas_sub::cmdGrabar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdGrabar_);
    botones->addWidget(cmdSalir);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(rejilla);
    principal->addLayout(botones);

    if (modo_ == kModoTablaAdicionar) {
        setWindowTitle(QStringLiteral("Crear Nuevo"));
    } else if (modo_ == kModoTablaModificar) {
        setWindowTitle(QStringLiteral("Modificar"));
        // With the field locked, the save goes to the code the window was opened with.
        txtcod_->setEnabled(false);
    } else if (modo_ == kModoTablaConsultar) {
        setWindowTitle(QStringLiteral("Consulta"));
        txtcod_->setEnabled(false);
        cmdGrabar_->setEnabled(false);
    }
    // The proposal is put in for every mode, but only a new card type keeps it; the next lines
    // replace it with the row's own code in the other two modes.
    txtcod_->setText(SiguienteCodigoTarjeta());
    if (modo_ == kModoTablaModificar || modo_ == kModoTablaConsultar) {
        txtcod_->setText(codigo);
        txtDes_->setText(descripcion);
    }
}

void FrmTablas_sub::cmdGrabar_Click()
{
    // The disabled button already stops a save in consult mode, but this method is public and can
    // be called without it.
    if (modo_ != kModoTablaAdicionar && modo_ != kModoTablaModificar)
        return;
    CursorEspera espera;
    // Trimmed before the check, so that the texts checked are the very ones written and a field of
    // blanks counts as empty.
    const QString codigo = txtcod_->text().trimmed();
    const QString descripcion = txtDes_->text().trimmed();
    CampoTarjeta foco = CampoTarjeta::Ninguno;
    if (!ValidarTipoTarjeta(modo_, codigo, descripcion, &foco)) {
        // A refused save still has the list read again when the window closes.
        actualizada_ = true;
        // ValidarTipoTarjeta names the field at fault through foco; when it stays Ninguno the
        // focus is not moved.
        if (foco == CampoTarjeta::Codigo)
            txtcod_->setFocus();
        else if (foco == CampoTarjeta::Descripcion)
            txtDes_->setFocus();
        return;
    }
    // After a failed write the window stays open with the typed texts, ready for another try.
    if (!GrabarTipoTarjeta(modo_, codigo, descripcion))
        return;
    actualizada_ = true;
    accept();
}

} // namespace teskpos
