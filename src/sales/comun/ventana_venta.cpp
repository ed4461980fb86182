/*
 * Builds the customer frame, picks the one delivery at which a key is handled, and ties a window's
 * line functions to its product grid. GrillaVenta installs handlers on the VistaLineas and its
 * model; an edit, a row left, a lookup or a lost focus then runs the matching TrabajoLineas
 * function, and mostrar writes the result to the window's boxes. The data is worked on first and
 * shown afterwards. The desk's turn is checked before text is accepted in a cell and before the
 * lookup opens.
 */
#include "sales/comun/ventana_venta.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/conciliacion.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "sales/comun/vista_lineas.h"

namespace teskpos {

// ---------------------------------------------------------------- controls

QLabel* EtiquetaVenta(const QString& texto, QWidget* padre, QWidget* socio)
{
    auto* l = new QLabel(texto, padre);
    if (socio)
        l->setBuddy(socio);
    return l;
}

// ---------------------------------------------------------------- keys

bool EsTeclaEnter(const QKeyEvent* tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

QWidget* DestinoTecla(QWidget* ventana, QObject* objeto)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    // Qt's isAncestorOf stops at the edge of a window, so controls of a dialog opened from
    // `ventana` do not count as its own.
    if (!w || !ventana->isVisible() || (w != ventana && !ventana->isAncestorOf(w)))
        return nullptr;
    QWidget* foco = QApplication::focusWidget();
    const bool bFocoAqui = foco && (foco == ventana || ventana->isAncestorOf(foco));
    // With the focus in txtTarjeta, the delivery to txtTarjeta returns it, and the same key passed
    // up to the frame and the window gives nullptr. With the focus outside, only the delivery to
    // the window itself counts.
    return (bFocoAqui ? w == foco : w == ventana) ? w : nullptr;
}

// ---------------------------------------------------------------- the customer

MarcoCliente ArmarMarcoCliente(QWidget* padre, const QString& textoBusqueda)
{
    // The struct only carries pointers: the frame belongs to `padre` and the boxes to the frame,
    // so they go with the window.
    MarcoCliente m;
    m.fraCliente = new QGroupBox(QStringLiteral(" Datos del Cliente "), padre);
    QGroupBox* marco = m.fraCliente;
    const auto caja = [marco](const char* nombre) {
        auto* c = new QLineEdit(marco);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    m.txtTarjeta = caja("txtTarjeta");
    m.txtTarjeta->setMaxLength(8);
    // A card number is digits: nothing else enters the box, typed or pasted.
    FiltroTeclas::Instalar(m.txtTarjeta, {4});
    m.txtNombres = caja("txtNombres");
    m.txtBuscaCliente = Boton(textoBusqueda, QStringLiteral("txtBuscaCliente"), marco);
    m.txtLocal = caja("txtLocal");
    m.txtLocal->setMaxLength(1);
    m.txtLocal->setMaximumWidth(30);
    m.dcbLocal = new QComboBox(marco);
    m.dcbLocal->setObjectName(QStringLiteral("dcbLocal"));
    m.lblLocal = EtiquetaVenta(QStringLiteral("&Local:"), marco, m.dcbLocal);
    m.lblLocal->setObjectName(QStringLiteral("lblLocal"));

    m.rejilla = new QGridLayout(marco);
    m.rejilla->addWidget(EtiquetaVenta(QStringLiteral("Nro. &Tarjeta:"), marco, m.txtTarjeta), 0, 0);
    m.rejilla->addWidget(m.txtTarjeta, 0, 1);
    m.rejilla->addWidget(m.txtBuscaCliente, 0, 2);
    m.rejilla->addWidget(EtiquetaVenta(QStringLiteral("&Nombres:"), marco, m.txtNombres), 1, 0);
    m.rejilla->addWidget(m.txtNombres, 1, 1, 1, 3);
    m.rejilla->addWidget(m.lblLocal, 2, 0);
    m.rejilla->addWidget(m.txtLocal, 2, 1, Qt::AlignLeft);
    m.rejilla->addWidget(m.dcbLocal, 2, 2, 1, 2);
    return m;
}

std::optional<TarjetaElegida> BuscarCliente(const QString& frmPadre, const QString& txtTarjeta, QWidget* padre)
{
    AperturaBusqueda a;
    a.frmPadre = frmPadre;
    a.pOpcion = OpcionBusqueda::Cliente;
    a.txtBuscar = txtTarjeta;
    const ResultadoBusqueda r = AbrirBusqueda(a, padre);
    if (r.bElegido && r.tarjeta)
        return r.tarjeta;
    return std::nullopt;
}

void NombreSegunTarjeta(QLineEdit* txtNombres, const QString& txtTarjeta)
{
    // Blanks count as no card: "  " leaves the name open for typing, "123" disables it and makes
    // it read-only.
    const bool bSinTarjeta = txtTarjeta.trimmed().isEmpty();
    txtNombres->setEnabled(bSinTarjeta);
    txtNombres->setReadOnly(!bSinTarjeta);
}

// ---------------------------------------------------------------- the grid

GrillaVenta::GrillaVenta(VistaLineas& grilla, QTableView* vista, TrabajoLineas trabajo)
    : grilla_(grilla)
    , vista_(vista)
    , trabajo_(std::move(trabajo))
{
    // These handlers capture this object, so it has to live as long as the grid can call them.
    // Blank text skips the desk check and goes straight to the window's own check.
    grilla_.Modelo().validar = [this](int fila, int columna, const QString& texto) {
        // Lines are keyed only on a desk with its turn open (one left closed under
        // the window refuses the first key, not the recording at its end).
        if (!texto.trimmed().isEmpty() && !RevisarCajaAbierta())
            return ResultadoCelda{false, {}, 0};
        const ResultadoCelda r = trabajo_.validar(fila, columna, texto);
        for (int i = 0; i < r.nPitidos; ++i)
            QApplication::beep();
        // Shown for a refused cell too, since the check works on the window's data and may have
        // written to it before refusing.
        trabajo_.mostrar();
        return r;
    };
    grilla_.Modelo().trasCambio = [this] { Totales(); };
    grilla_.botonCelda = [this](int columna) { BotonCelda(columna); };
    grilla_.salioDeFila = [this](int fila) {
        trabajo_.salirDeFila(fila);
        trabajo_.mostrar();
    };
    grilla_.perdioFoco = [this] { Totales(); };
}

void GrillaVenta::Totales()
{
    // The order matters: totales only computes, so the boxes and the grid are written after it.
    trabajo_.totales();
    trabajo_.mostrar();
    grilla_.Refrescar();
}

void GrillaVenta::Adicionar()
{
    grilla_.Adicionar();
}

void GrillaVenta::Eliminar()
{
    // The row goes before the totals are computed, so they no longer include it; trasEliminar
    // comes next because it builds on the new totals.
    grilla_.EliminarFilaActual();
    trabajo_.totales();
    if (trabajo_.trasEliminar)
        trabajo_.trasEliminar();
    trabajo_.mostrar();
    grilla_.Refrescar();
    vista_->setFocus();
}

void GrillaVenta::BotonCelda(int columna)
{
    if (columna == kColBoton) {
        if (!RevisarCajaAbierta())
            return;
        // Totals are brought up to date before the lookup opens and computed again only if a
        // product was stored; a cancelled lookup changes no line.
        Totales();
        if (grilla_.BuscarProducto(trabajo_.frmPadre))
            Totales();
        vista_->setFocus();
    }
    grilla_.Refrescar();
}

void GrillaVenta::NuevaLineaConBusqueda()
{
    // Adicionar places the cursor first, because the lookup fills the row that FilaParaProducto
    // derives from the current cell.
    Adicionar();
    BotonCelda(kColBoton);
}

} // namespace teskpos
