#include "sync/frmUpdt.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace teskpos {

namespace {

const QString kEtiquetaInicial = QStringLiteral("Por favor espere a que la sincronización termine...");

frmUpdt*& InstanciaActual()
{
    static frmUpdt* ventana = nullptr;
    return ventana;
}

} // namespace

TotalesLog ContarLineas(const QStringList& lineas)
{
    TotalesLog t;
    for (const QString& linea : lineas) {
        if (linea.startsWith(QLatin1Char('N')))
            ++t.errores;
        else
            ++t.registros;
    }
    return t;
}

QString TextoTotales(const TotalesLog& totales)
{
    return QStringLiteral("Se Sincronizaron ") + QString::number(totales.registros) + QStringLiteral(" registros.\r\n")
           + QStringLiteral("Hubieron ") + QString::number(totales.errores) + QStringLiteral(" errores.");
}

frmUpdt& frmUpdt::Instancia()
{
    if (!InstanciaActual())
        InstanciaActual() = new frmUpdt;
    return *InstanciaActual();
}

bool frmUpdt::Cargada()
{
    return InstanciaActual() != nullptr;
}

void frmUpdt::Descargar()
{
    delete InstanciaActual();
    InstanciaActual() = nullptr;
}

frmUpdt::frmUpdt(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdt"));
    setWindowTitle(QStringLiteral("Sincronización"));
    setModal(false);
    resize(520, 420);

    auto* Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Label1_ = new QLabel(QStringLiteral("Sincronización en progreso"), Frame2);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont titulo = Label1_->font();
    titulo.setPointSize(18);
    Label1_->setFont(titulo);
    auto* Picture1 = new QLabel(Frame2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    auto* banda = new QHBoxLayout(Frame2);
    banda->addWidget(Label1_, 1);
    banda->addWidget(Picture1);

    lblEtiqueta_ = new QLabel(this);
    lblEtiqueta_->setObjectName(QStringLiteral("lblEtiqueta"));
    prgBar_ = new QProgressBar(this);
    prgBar_->setObjectName(QStringLiteral("prgBar"));
    prgBar_->setRange(0, 100);
    lstLog_ = new QListWidget(this);
    lstLog_->setObjectName(QStringLiteral("lstLog"));
    lstLog_->setUniformItemSizes(true);
    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    cmdClose_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose_, &QPushButton::clicked, this, &frmUpdt::close);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdClose_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(Frame2);
    principal->addWidget(lblEtiqueta_);
    principal->addWidget(prgBar_);
    principal->addWidget(lstLog_, 1);
    principal->addWidget(Frame1);
    principal->addLayout(botones);

    Form_Load();
}

void frmUpdt::Form_Load()
{
    cmdClose_->setEnabled(false);
    lstLog_->clear();
    lblEtiqueta_->setText(kEtiquetaInicial);
    prgBar_->setValue(0);
    Refresh();
}

void frmUpdt::InsertaLinea(const QString& strLinea)
{
    lstLog_->addItem(strLinea);
}

void frmUpdt::InsertaLineas(const QStringList& lineas)
{
    lstLog_->addItems(lineas);
}

void frmUpdt::AumentaBarra(int intValor)
{
    const int actual = prgBar_->value();
    if (actual >= 100)
        return;
    prgBar_->setValue(std::clamp(actual + intValor, 0, 100));
}

void frmUpdt::Refrescar()
{
    lblEtiqueta_->setText(TextoTotales(ContarLineas(Lineas())));
    cmdClose_->setEnabled(true);
    Refresh();
}

void frmUpdt::Refresh()
{
    if (!isVisible())
        return;
    repaint();
    // The run holds the window's thread: paint what is pending, take no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmUpdt::EstablecerTitulo(const QString& texto)
{
    Label1_->setText(texto);
}

void frmUpdt::EstablecerEtiqueta(const QString& texto)
{
    lblEtiqueta_->setText(texto);
}

void frmUpdt::EstablecerBarra(int valor)
{
    prgBar_->setValue(std::clamp(valor, 0, 100));
}

QStringList frmUpdt::Lineas() const
{
    QStringList lineas;
    lineas.reserve(lstLog_->count());
    for (int i = 0; i < lstLog_->count(); ++i)
        lineas << lstLog_->item(i)->text();
    return lineas;
}

int frmUpdt::Barra() const
{
    return prgBar_->value();
}

QString frmUpdt::Titulo() const
{
    return Label1_->text();
}

QString frmUpdt::Etiqueta() const
{
    return lblEtiqueta_->text();
}

void frmUpdt::closeEvent(QCloseEvent* evento)
{
    // While a run writes into it the window stays: it closes with its button,
    // which the run enables at its end, or when the run unloads it.
    if (!cmdClose_->isEnabled()) {
        evento->ignore();
        return;
    }
    evento->accept();
    if (InstanciaActual() == this) {
        InstanciaActual() = nullptr;
        deleteLater();
    }
}

void frmUpdt::reject()
{
    close();
}

} // namespace teskpos
