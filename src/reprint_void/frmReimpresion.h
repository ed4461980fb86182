#pragma once
// "Imprimir": prints again the ticket of a recorded sale (unticked) or of a live
// parallel operation (ticked: "&O/C, NC , PADE,  PADV").
//
// The window opens on the latest sale document; ticking the box loads the latest
// live parallel operation; "&Buscar", Enter in the series or number box, or
// leaving a number box that holds a number, search by series and number. The
// ticket of the loaded transaction (ticket_reimpresion.h) fills the read-only box;
// "&Imprimir" prints exactly that text once, on printer 1 for a sale and printer 2
// for a parallel operation, and is then disabled until a search finds the
// document again.
//
// The opener gives the site of its customer card (`idLocal`); when it gives none,
// the latest sale's site found on opening takes its place. The points lines of a
// card sale look its holder's balance up at the site stored with the sale, at
// `idLocal` when the sale stores none (ticket_reimpresion.h).
#include <optional>

#include "core/frmAutorizarOperacion.h"
#include "reprint_void/transaccion.h"
#include "reprint_void/ventana_documento.h"

namespace teskpos {

class frmReimpresion final : public VentanaDocumento {
    Q_OBJECT
public:
    explicit frmReimpresion(const QString& idLocal, QWidget* parent = nullptr);

    AccesoSupervisor acceso; // nothing reads it
    QString idLocal;

    void MuestraTransaccion() override;
    void cmdImprimir_Click();

    // The ticket text the window shows and prints (CR LF line ends).
    const QString& Texto() const { return texto_; }
    const std::optional<TransaccionCargada>& Transaccion() const { return cargada_; }

protected:
    DocumentosHallados UltimaVenta() override;
    DocumentosHallados UltimaParalela() override;
    DocumentosHallados Buscar(const FiltroDocumento& filtro) override;
    bool Cargar(qint64 codigo) override;
    void Olvidar() override;
    std::optional<QString> FechaCargada() const override;
    void TrasBusqueda(bool bUnico) override;

private:
    void MostrarTexto(const QString& texto);

    std::optional<TransaccionCargada> cargada_;
    QString texto_;
};

} // namespace teskpos
