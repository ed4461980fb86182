#include "core/frmSplash.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "core/programa.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

QString TextoVersionPrograma()
{
    return QStringLiteral(" Versión ") + VersionPrograma();
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    marco->setLineWidth(2);
    auto* capa = new QVBoxLayout(marco);
    auto* lblProducto = new QLabel(QStringLiteral("TeskPos"), marco);
    QFont grande = lblProducto->font();
    grande.setPointSize(28);
    grande.setBold(true);
    lblProducto->setFont(grande);
    lblProducto->setAlignment(Qt::AlignCenter);
    auto* lblCaja = new QLabel(QStringLiteral("Caja Registradora"), marco);
    QFont media = lblCaja->font();
    media.setPointSize(16);
    lblCaja->setFont(media);
    lblCaja->setAlignment(Qt::AlignCenter);
    lblVersion_ = new QLabel(marco);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAlignment(Qt::AlignRight);
    lblVersion_->setText(lblVersion_->text() + TextoVersionPrograma());
    capa->addStretch();
    capa->addWidget(lblProducto);
    capa->addWidget(lblCaja);
    capa->addStretch();
    capa->addWidget(lblVersion_);
    auto* fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(0, 0, 0, 0);
    fuera->addWidget(marco);
    TamanoVentana(this, QSize(460, 260));
}

QString frmSplash::TextoVersion() const
{
    return lblVersion_->text();
}

} // namespace teskpos
