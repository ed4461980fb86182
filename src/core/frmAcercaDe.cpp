#include "core/frmAcercaDe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/cursor.h"
#include "core/estado.h"
#include "core/frmSplash.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

// The supplier's details: this project's own.
const char* const kAviso = "Programa de caja registradora para parques de recreación";
const char* const kEmpresa = "TeskPos";
const char* const kCorreo = "soporte@teskpos.pe";
const char* const kDireccion = "Dirección: Av. Los Parques 123, Lima";
const char* const kTelefono = "Teléfono: (01) 555-0100";
const char* const kFax = "Fax: (01) 555-0101";

const QColor kNavy(0, 0, 128);
const QColor kAzul(0, 0, 255);

// A 188 x 113 picture drawn once: the product name on the park's colours.
QPixmap Imagen()
{
    QPixmap p(188, 113);
    p.fill(QColor(0, 102, 153));
    QPainter pintor(&p);
    pintor.setPen(Qt::white);
    QFont f = pintor.font();
    f.setPointSize(20);
    f.setBold(true);
    pintor.setFont(f);
    pintor.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("TeskPos"));
    return p;
}

} // namespace

frmAcercaDe::frmAcercaDe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcercaDe"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    SinCierrePorEscape(this); // its own buttons or its close box close it
    auto* fraAcercaDe = new QGroupBox(this);
    fraAcercaDe->setObjectName(QStringLiteral("fraAcercaDe"));
    fraAcercaDe->setMouseTracking(true);
    fraAcercaDe->installEventFilter(this);
    const QString textos[9] = {
        QStringLiteral("CAJA REGISTRADORA"), QString::fromUtf8(kAviso), QString::fromUtf8(kEmpresa),
        QStringLiteral("Correo Electrónico:"), QString::fromUtf8(kCorreo), QString::fromUtf8(kDireccion),
        QString::fromUtf8(kTelefono), QString::fromUtf8(kFax), QString()};
    for (int i = 0; i < 9; ++i) {
        lblAcercaDe_[i] = new QLabel(textos[i], fraAcercaDe);
        lblAcercaDe_[i]->setObjectName(QStringLiteral("lblAcercaDe_%1").arg(i));
        lblAcercaDe_[i]->setMouseTracking(true);
        lblAcercaDe_[i]->installEventFilter(this);
    }
    for (int i : {0, 2}) {
        QFont f = lblAcercaDe_[i]->font();
        f.setBold(true);
        lblAcercaDe_[i]->setFont(f);
    }
    for (int i : {0, 1, 8})
        lblAcercaDe_[i]->setAlignment(Qt::AlignCenter);
    lblAcercaDe_[4]->setCursor(Qt::PointingHandCursor);
    ColorEnlace(false);

    auto* imgAcercaDe = new QLabel(fraAcercaDe);
    imgAcercaDe->setObjectName(QStringLiteral("imgAcercaDe"));
    imgAcercaDe->setPixmap(Imagen());

    auto* rejilla = new QGridLayout(fraAcercaDe);
    rejilla->addWidget(lblAcercaDe_[0], 0, 0, 1, 4);
    rejilla->addWidget(lblAcercaDe_[1], 1, 0, 1, 4);
    rejilla->addWidget(lblAcercaDe_[8], 2, 0, 1, 4);
    rejilla->addWidget(imgAcercaDe, 3, 0, 4, 1);
    rejilla->addWidget(lblAcercaDe_[2], 3, 1, 1, 3);
    rejilla->addWidget(lblAcercaDe_[3], 4, 1);
    rejilla->addWidget(lblAcercaDe_[4], 4, 2, 1, 2);
    rejilla->addWidget(lblAcercaDe_[5], 5, 1, 1, 3);
    rejilla->addWidget(lblAcercaDe_[6], 6, 1, 1, 2);
    rejilla->addWidget(lblAcercaDe_[7], 6, 3);

    auto* cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        CursorEspera espera;
        accept();
    });
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(fraAcercaDe);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdSalir);
    capa->addLayout(botones);
    setMouseTracking(true);
    installEventFilter(this);

    // Form_Load: the version line.
    lblAcercaDe_[8]->setText(lblAcercaDe_[8]->text() + TextoVersionPrograma());
}

QLabel* frmAcercaDe::Etiqueta(int indice) const
{
    return (indice >= 0 && indice < 9) ? lblAcercaDe_[indice] : nullptr;
}

QString frmAcercaDe::RutaAccesoDirecto()
{
    QString carpeta = Estado().psRutaApp;
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta + QStringLiteral("Temporal.url");
}

void frmAcercaDe::ColorEnlace(bool bEncima)
{
    QPalette p = lblAcercaDe_[4]->palette();
    p.setColor(QPalette::WindowText, bEncima ? kAzul : kNavy);
    lblAcercaDe_[4]->setPalette(p);
}

bool frmAcercaDe::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseMove) {
        if (objeto == lblAcercaDe_[4]) {
            ColorEnlace(true);
        } else if (objeto == this || objeto->objectName() == QLatin1String("fraAcercaDe")) {
            // A move over a label reaches its frame too: only the frame's (or the
            // window's) own surface turns the link navy again.
            auto* fondo = static_cast<QWidget*>(objeto);
            const auto* raton = static_cast<QMouseEvent*>(evento);
            if (!qobject_cast<QLabel*>(fondo->childAt(raton->position().toPoint())))
                ColorEnlace(false);
        }
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        for (QLabel* l : lblAcercaDe_) {
            if (objeto != l)
                continue;
            CursorEspera espera;
            if (l == lblAcercaDe_[4])
                AbrirEnlace(l->text(), false, RutaAccesoDirecto());
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace teskpos
