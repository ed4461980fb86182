/*
 * Shows a run's progress in a modeless dialog and sorts its lines into records and errors. A
 * single pointer holds the window: Instancia builds it on demand, Descargar deletes it, and an
 * accepted close gives it up. Lines go into a small list model that keeps a running error count,
 * so totals need no rescan. The close button doubles as the run's state: it starts disabled,
 * Refrescar enables it, and closeEvent refuses to close until then.
 */
#include "sync/frmUpdt.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractListModel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

const QString kEtiquetaInicial = QStringLiteral("Por favor espere a que la sincronización termine...");

// Returned by reference so that Instancia, Descargar and closeEvent can all set or clear the same
// pointer; null means not loaded.
frmUpdt*& InstanciaActual()
{
    static frmUpdt* ventana = nullptr;
    return ventana;
}

bool EsError(const QString& linea)
{
    return linea.startsWith(QLatin1Char('N'));
}

} // namespace

// The list's lines: appended a step at a time, never changed, with the count of
// errors kept as they come (a run of many thousand lines is counted once).
class ModeloLineasSincro final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: a valid parent is a line, and lines have no children.
    int rowCount(const QModelIndex& padre = {}) const override { return padre.isValid() ? 0 : static_cast<int>(lineas_.size()); }
    QVariant data(const QModelIndex& indice, int rol) const override
    {
        if (!indice.isValid() || indice.row() >= lineas_.size() || (rol != Qt::DisplayRole && rol != Qt::ToolTipRole))
            return {};
        return lineas_.at(indice.row());
    }
    void Agregar(const QStringList& nuevas)
    {
        // An empty batch must stop here: the last row would come out below the first, a range
        // beginInsertRows does not accept.
        if (nuevas.isEmpty())
            return;
        const int primera = static_cast<int>(lineas_.size());
        // Both ends are inclusive: with 3 lines held and 2 new ones, rows 3 to 4 are announced.
        beginInsertRows({}, primera, primera + static_cast<int>(nuevas.size()) - 1);
        lineas_ += nuevas;
        errores_ += ContarLineas(nuevas).errores;
        endInsertRows();
    }
    void Vaciar()
    {
        beginResetModel();
        lineas_.clear();
        errores_ = 0;
        endResetModel();
    }
    const QStringList& Lineas() const { return lineas_; }
    // Records are whatever is not an error: 10 lines with 2 errors give 8 and 2.
    TotalesLog Totales() const { return {static_cast<int>(lineas_.size()) - errores_, errores_}; }

private:
    QStringList lineas_;
    int errores_ = 0;
};

TotalesLog ContarLineas(const QStringList& lineas)
{
    TotalesLog t;
    for (const QString& linea : lineas) {
        if (EsError(linea))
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

// Deletes at once, even while the close button is disabled; references taken from Instancia are
// invalid afterwards. Does nothing when no window is loaded.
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
    SinCierrePorEscape(this); // its own buttons or its close box close it
    setModal(false);
    TamanoVentana(this, QSize(520, 420));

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
    // The view does not own its model, so the dialog is made its parent and frees it.
    lineas_ = new ModeloLineasSincro(this);
    lstLog_ = new QListView(this);
    lstLog_->setObjectName(QStringLiteral("lstLog"));
    // Lets the view measure one line instead of each, which keeps long lists quick.
    lstLog_->setUniformItemSizes(true);
    lstLog_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstLog_->setModel(lineas_);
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

    // Must come last: it uses the button, model, label and bar created above.
    Form_Load();
}

void frmUpdt::Form_Load()
{
    cmdClose_->setEnabled(false);
    lineas_->Vaciar();
    lblEtiqueta_->setText(kEtiquetaInicial);
    prgBar_->setValue(0);
    Refresh();
}

void frmUpdt::InsertaLinea(const QString& strLinea)
{
    lineas_->Agregar({strLinea});
}

void frmUpdt::InsertaLineas(const QStringList& lineas)
{
    lineas_->Agregar(lineas);
}

// The clamp matters because QProgressBar ignores a value outside its range: from 95, adding 10
// would leave it at 95 instead of reaching 100.
void frmUpdt::AumentaBarra(int intValor)
{
    const int actual = prgBar_->value();
    if (actual >= 100)
        return;
    prgBar_->setValue(std::clamp(actual + intValor, 0, 100));
}

void frmUpdt::Refrescar()
{
    lblEtiqueta_->setText(TextoTotales(lineas_->Totales()));
    cmdClose_->setEnabled(true);
    Refresh();
}

void frmUpdt::Refresh()
{
    // A hidden window has nothing to paint, so no events are processed on its behalf; this also
    // covers the call made during construction.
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
    return lineas_->Lineas();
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
    // The pointer is cleared first, so the next Instancia builds a fresh window. Deletion is
    // deferred because this object is still handling its own event.
    if (InstanciaActual() == this) {
        InstanciaActual() = nullptr;
        deleteLater();
    }
}

// QDialog's own reject would hide the dialog without passing through closeEvent; going through
// close applies the same check on the button and the same release.
void frmUpdt::reject()
{
    close();
}

} // namespace teskpos
