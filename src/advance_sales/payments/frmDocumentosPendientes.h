#pragma once
// The pickers of pending documents as windows: the box "Cliente" (txtCliente)
// above the grid DgdPendientes; no buttons. Choosing a row (Enter or a double
// click) hands it to the tab through the function given, then the picker closes;
// the close box hands nothing, and Escape does nothing. A list that the back
// office could not give, or that the filter leaves empty, hands nothing either.
//
//   frmDocumentosPendientesPago  "Docs Pendientes de Pago"     the payments tab
//   frmDocumentosPendientesNC    "Seleccione Documento"        the consumption-note tab
//   frmDocumentosPendientesLQ    "Docs Pendientes Liquidacion" the liquidation tab
//
// The tab that opens a picker first reads its own document-type list ("FADE"
// "01", "BADE" "02"; anything else: "Seleccione tipo documento" and no picker,
// ElegirTipoDocumento below).
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "advance_sales/payments/documentos_pendientes.h"

class QLineEdit;
class QTableView;

namespace teskpos {

class ModeloPendientes;

class frmDocumentosPendientes : public QDialog {
    Q_OBJECT
public:
    frmDocumentosPendientes(Pendientes tipo, const QString& sTipoDoc, QWidget* parent);
    frmDocumentosPendientes(const frmDocumentosPendientes&) = delete;
    frmDocumentosPendientes& operator=(const frmDocumentosPendientes&) = delete;

    const QString sTipoDoc;

    // The list as read (std::nullopt when the back office could not give it).
    const std::optional<ListaPendientes>& Lista() const { return lista_; }
    // The rows shown, after the filter.
    const std::vector<int>& Visibles() const { return visibles_; }

protected:
    // Hands the row over to the tab.
    virtual void Entregar(const ListaPendientes& lista, int fila) = 0;

private slots:
    void txtCliente_Change(const QString& texto);
    void SeleccionarDocumento();

private:
    void CargarDocumentos();
    void ConfigurarGrilla();
    void IrAlPrimero();

    Pendientes tipo_;
    std::optional<ListaPendientes> lista_;
    std::vector<int> visibles_;
    QLineEdit* txtCliente_ = nullptr;
    QTableView* DgdPendientes_ = nullptr;
    ModeloPendientes* modelo_ = nullptr;
};

class frmDocumentosPendientesPago final : public frmDocumentosPendientes {
    Q_OBJECT
public:
    frmDocumentosPendientesPago(const QString& sTipoDoc, std::function<void(const DocumentoPago&)> alElegir,
                                QWidget* parent = nullptr);

protected:
    void Entregar(const ListaPendientes& lista, int fila) override;

private:
    std::function<void(const DocumentoPago&)> alElegir_;
};

class frmDocumentosPendientesNC final : public frmDocumentosPendientes {
    Q_OBJECT
public:
    frmDocumentosPendientesNC(const QString& sTipoDoc, std::function<void(const DocumentoNC&)> alElegir,
                              QWidget* parent = nullptr);

protected:
    void Entregar(const ListaPendientes& lista, int fila) override;

private:
    std::function<void(const DocumentoNC&)> alElegir_;
};

class frmDocumentosPendientesLQ final : public frmDocumentosPendientes {
    Q_OBJECT
public:
    frmDocumentosPendientesLQ(const QString& sTipoDoc, std::function<void(const DocumentoLQ&)> alElegir,
                              QWidget* parent = nullptr);

protected:
    void Entregar(const ListaPendientes& lista, int fila) override;

private:
    std::function<void(const DocumentoLQ&)> alElegir_;
};

// The opening rule of the three tabs: the kind of the document-type list's text,
// or std::nullopt after "Seleccione tipo documento" (title `titulo`; the payments
// tab gives "Mensaje", the other two the program's own).
std::optional<QString> ElegirTipoDocumento(const QString& textoTipo, const QString& titulo = {});

} // namespace teskpos
