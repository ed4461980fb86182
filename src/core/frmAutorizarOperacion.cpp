#include "core/frmAutorizarOperacion.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reglas_ventanas.h"
#include "core/usuarios.h"

namespace teskpos {

frmAutorizarOperacion::frmAutorizarOperacion(AccesoSupervisor& frmPadre, QWidget* parent)
    : QDialog(parent)
    , frmPadre_(frmPadre)
{
    setObjectName(QStringLiteral("frmAutorizarOperacion"));
    setWindowTitle(QStringLiteral(" Caja Registradora - Autorizaciòn"));
    setFont(QFont(QStringLiteral("Tahoma")));
    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* rejilla = new QGridLayout(Frame1);
    rejilla->addWidget(new QLabel(QStringLiteral("INGRESE SU USUARIO Y CLAVE PARA AUTORIZAR LA OPERACION"), Frame1), 0, 0, 1, 2);
    txtUsuario_ = new QLineEdit(Frame1);
    txtUsuario_->setObjectName(QStringLiteral("txtUsuario"));
    txtPassword_ = new QLineEdit(Frame1);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    rejilla->addWidget(new QLabel(QStringLiteral("Usuario:"), Frame1), 1, 0);
    rejilla->addWidget(txtUsuario_, 1, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Password:"), Frame1), 2, 0);
    rejilla->addWidget(txtPassword_, 2, 1);

    auto* cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto* cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Neither button answers Enter or Escape by itself.
    cmdAceptar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame1);
    principal->addLayout(botones);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmAutorizarOperacion::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAutorizarOperacion::cmdCancelar_Click);
    // Only the buttons and the close box end the dialog.
    SinCierrePorEscape(this);
}

void frmAutorizarOperacion::cmdAceptar_Click()
{
    switch (VerificarUsuario(txtUsuario_->text(), txtPassword_->text(), true)) {
    case ResultadoUsuario::Valido:
        frmPadre_.txtsupervisor = txtUsuario_->text();
        frmPadre_.bAcceso = true;
        done(QDialog::Accepted);
        AlCerrar();
        return;
    case ResultadoUsuario::NoExiste:
    case ResultadoUsuario::NoSupervisor:
        txtUsuario_->setFocus();
        return;
    case ResultadoUsuario::Inactivo:
    case ResultadoUsuario::PasswordInvalido:
        txtPassword_->setFocus();
        return;
    case ResultadoUsuario::ConsultaFallida:
        return;
    }
}

void frmAutorizarOperacion::cmdCancelar_Click()
{
    frmPadre_.bAcceso = false;
    done(QDialog::Rejected);
    AlCerrar();
}

void frmAutorizarOperacion::closeEvent(QCloseEvent* event)
{
    event->accept();
    done(QDialog::Rejected);
    AlCerrar();
}

void frmAutorizarOperacion::AlCerrar()
{
    if (frmPadre_.txtsupervisor.trimmed().isEmpty())
        frmPadre_.bAcceso = false;
}

bool SolicitarAutorizacion(AccesoSupervisor& padre, QWidget* parent)
{
    padre.bAcceso = false;
    frmAutorizarOperacion dlg(padre, parent);
    dlg.exec();
    return padre.bAcceso;
}

} // namespace teskpos
