#pragma once
// A spreadsheet workbook held in memory (sheets, cells, column widths, page
// set-up) and its writing as an .xlsx file through libxlsxwriter.
//
// The workbook is built whole before anything is written, so a build that stops
// half way leaves no file behind; the file is written in one go at the end.
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace teskpos {

// A cell's value: a text or a number. An amount is a number shown with thousands
// separators and two decimals ("#,##0.00").
struct CeldaLibro {
    std::variant<QString, double> valor;
    bool bMonto = false;

    bool EsTexto() const { return std::holds_alternative<QString>(valor); }
    QString Texto() const { return EsTexto() ? std::get<QString>(valor) : QString(); }
    double Numero() const { return EsTexto() ? 0 : std::get<double>(valor); }
};

// The page set-up of a sheet. Margins in inches.
struct PaginaHoja {
    bool bVertical = true;
    double nMargenIzquierdo = 0.75;
    double nMargenDerecho = 0.75;
    double nMargenSuperior = 1;
    double nMargenInferior = 1;
    double nMargenEncabezado = 0.3;
    double nMargenPie = 0.3;
    // Rows repeated at the top of every printed page (1-based, 0 for none).
    int nFilaTituloDesde = 0;
    int nFilaTituloHasta = 0;
    // The right-hand section of the header and of the footer, in the
    // spreadsheet's header codes ("&6" a 6-point font, "&P" the page number).
    QString sEncabezadoDerecho;
    QString sPieDerecho;
};

class HojaLibro {
public:
    explicit HojaLibro(QString nombre = {}) : sNombre(std::move(nombre)) {}

    QString sNombre;
    PaginaHoja pagina;

    // Rows and columns count from 1. Writing a cell again replaces it.
    void Texto(int fila, int columna, const QString& texto);
    void Numero(int fila, int columna, double numero);
    void Monto(int fila, int columna, double monto);
    void AnchoColumna(int columna, double ancho);

    std::optional<CeldaLibro> Celda(int fila, int columna) const;
    const std::map<std::pair<int, int>, CeldaLibro>& Celdas() const { return celdas_; }
    const std::map<int, double>& Anchos() const { return anchos_; }
    // The last row holding a cell (0 for an empty sheet).
    int UltimaFila() const;

private:
    std::map<std::pair<int, int>, CeldaLibro> celdas_;
    std::map<int, double> anchos_;
};

struct LibroExcel {
    std::vector<HojaLibro> hojas;  // in the order of their tabs
    int iHojaActiva = 0;           // the sheet in front when the workbook opens
};

// Writes the workbook as an .xlsx file at `ruta` (replacing a file there). False
// with the reason in `error` when it cannot be written; no partial file is left.
bool GuardarLibroXlsx(const LibroExcel& libro, const QString& ruta, QString* error = nullptr);

} // namespace teskpos
