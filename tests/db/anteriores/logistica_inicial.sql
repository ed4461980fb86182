-- The first back office: document numbers of the uploads as text, one table of ticket lines.
-- Made by the program at commit 1fe1cd1a97 ("Back-office and customer schemas with their functions; shared window helpers and list sort"):
-- db/backoffice/schema.sql db/backoffice/procedures.sql, as they stood then, one after the other. A test fixture: kept as it was.

-- TeskPos back office ("logistica"), PostgreSQL 15.
--
-- The database shared by every cash desk: the masters the desks download, the
-- reference lists, the operations, parallel operations and Z snapshots the desks
-- upload, the Z1 summaries, and the advance-sale documents (invoices, receipts,
-- their lines, detractions and payments) that the advance-sale window writes.
-- The stored procedures the program calls live in procedures.sql.
--
-- Identifiers are written without quotes: PostgreSQL folds them to lower case,
-- so the program's statements may spell them in any case.
--
-- Kinds:   whole numbers -> integer; amounts -> numeric; flags -> smallint
--          (0 / 1, compared with numbers by the program, never boolean);
--          dates -> timestamp(0) (a day is a timestamp at midnight).
-- Numbers kept as text: venta01.NroDoc and pagos.NroDocPago hold six-digit
--          document numbers with their leading zeros; the program reads them
--          with CAST(... AS INT), so a CHECK keeps them numeric.
--          Operacion.cProdCode and .cDocCodigo are the six-digit texts the
--          upload writes ('000120', '000058'); the numbering catch-up compares
--          them by value and keeps their zeros.
-- Every table that the program searches by document, desk or date has an index
-- on those columns.

SET client_min_messages = warning;

-- Keeps dFechModi of a master row current whenever the row changes, so that the
-- next synchronisation of every desk downloads the change.
CREATE OR REPLACE FUNCTION fn_marcar_modificacion() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.dFechModi := now();
    RETURN NEW;
END;
$$;


-- ===================================================================
-- Masters downloaded by the desks
-- ===================================================================

-- Units of measure.
CREATE TABLE UnidadMedida (
    cUndMedid       varchar(5)   PRIMARY KEY,
    vDscUndMd       varchar(50)  NOT NULL DEFAULT '',
    vDscCrta        varchar(10)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX ix_unidadmedida_fechcrea ON UnidadMedida (dFechCrea);
CREATE INDEX ix_unidadmedida_fechmodi ON UnidadMedida (dFechModi);
CREATE TRIGGER tg_unidadmedida_modi BEFORE UPDATE ON UnidadMedida
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Product lines.
CREATE TABLE Linea (
    cCodLinea       varchar(5)   PRIMARY KEY,
    vDscLinea       varchar(50)  NOT NULL DEFAULT ''
);

-- Suppliers.
CREATE TABLE Proveedor (
    cCodProve       varchar(11)  PRIMARY KEY,
    vRazSocPrv      varchar(100) NOT NULL DEFAULT ''
);

-- Articles. cCodArtic is a six-digit code whose number is the desks' product
-- code. Only articles with bFlagVenta = 1 and bFlagDesc <> 1 are sold at the
-- desks. bswCtrlStck = 1 marks an article whose stock the warehouse keeps
-- (the stock listing shows those).
CREATE TABLE Articulo (
    cCodArtic       varchar(6)   PRIMARY KEY CHECK (cCodArtic ~ '^[0-9]{6}$'),
    cCodCatal       varchar(20)  NOT NULL DEFAULT '',
    vDscartic       varchar(100) NOT NULL DEFAULT '',
    vDscartCt       varchar(30)  NOT NULL DEFAULT '',
    bSwActivo       smallint     NOT NULL DEFAULT 0,
    bswensamb       smallint     NOT NULL DEFAULT 0,
    bswCtrlStck     smallint     NOT NULL DEFAULT 0,
    cFlagCanje      smallint     NOT NULL DEFAULT 0,
    nPtosxItem      integer      NOT NULL DEFAULT 0,
    nFlagServ       smallint     NOT NULL DEFAULT 0,
    cUndSalida      varchar(5)   REFERENCES UnidadMedida (cUndMedid),
    cCodLinea       varchar(5)   REFERENCES Linea (cCodLinea),
    cCodProve       varchar(11)  REFERENCES Proveedor (cCodProve),
    bFlagDetracc    smallint     NOT NULL DEFAULT 0,
    bFlagVenta      smallint     NOT NULL DEFAULT 1,
    bFlagDesc       smallint     NOT NULL DEFAULT 0,
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX ix_articulo_linea ON Articulo (cCodLinea);
CREATE INDEX ix_articulo_prove ON Articulo (cCodProve);
CREATE INDEX ix_articulo_fechcrea ON Articulo (dFechCrea);
CREATE INDEX ix_articulo_fechmodi ON Articulo (dFechModi);
CREATE TRIGGER tg_articulo_modi BEFORE UPDATE ON Articulo
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Price history: the entry with the largest nNumItem of an article is its
-- current sale price (IGV and service included).
CREATE TABLE ArticuloPrecioVenta (
    cCodArtic       varchar(6)   NOT NULL REFERENCES Articulo (cCodArtic) ON DELETE CASCADE,
    nNumItem        integer      NOT NULL,
    nPrecioVtaNew   numeric(14,4) NOT NULL DEFAULT 0,
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    PRIMARY KEY (cCodArtic, nNumItem)
);

-- Customers of the back office (the desks keep a copy keyed by cClieCode).
CREATE TABLE Cliente (
    cClieCode       integer      PRIMARY KEY,
    sClieApel       varchar(50)  NOT NULL DEFAULT '',
    sClieName       varchar(50)  NOT NULL DEFAULT '',
    sClieAddr       varchar(100) NOT NULL DEFAULT '',
    cDistCode       integer      NOT NULL DEFAULT 0,
    cProvCode       integer      NOT NULL DEFAULT 0,
    cDepaCode       integer      NOT NULL DEFAULT 0,
    sClieTelf       varchar(20)  NOT NULL DEFAULT '',
    sClieMail       varchar(60)  NOT NULL DEFAULT '',
    dNacmDate       timestamp(0),
    dUltTDate       timestamp(0),
    cTranCode       integer      NOT NULL DEFAULT 1,
    nPuntCant       integer      NOT NULL DEFAULT 0,
    nTickCant       integer      NOT NULL DEFAULT 0,
    sClieRout       varchar(255) NOT NULL DEFAULT '',
    sDistDesc       varchar(60)  NOT NULL DEFAULT '',
    sProvDesc       varchar(60)  NOT NULL DEFAULT '',
    sDepaDesc       varchar(60)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX ix_cliente_fechcrea ON Cliente (dFechCrea);
CREATE INDEX ix_cliente_fechmodi ON Cliente (dFechModi);
CREATE TRIGGER tg_cliente_modi BEFORE UPDATE ON Cliente
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Loyalty cards (eight-digit numbers).
CREATE TABLE Tarjeta (
    nTarjNumb       varchar(8)   PRIMARY KEY,
    cClieCode       integer      NOT NULL REFERENCES Cliente (cClieCode),
    cTarjActi       smallint     NOT NULL DEFAULT 1,
    dEmisDate       timestamp(0),
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX ix_tarjeta_cliente ON Tarjeta (cClieCode);
CREATE INDEX ix_tarjeta_fechcrea ON Tarjeta (dFechCrea);
CREATE INDEX ix_tarjeta_fechmodi ON Tarjeta (dFechModi);
CREATE TRIGGER tg_tarjeta_modi BEFORE UPDATE ON Tarjeta
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();


-- ===================================================================
-- Reference lists
-- ===================================================================

-- Warehouses.
CREATE TABLE Almacen (
    cCodAlmac       varchar(10)   PRIMARY KEY,
    vDscAlmac       varchar(50)  NOT NULL DEFAULT ''
);

-- Parameters by code: 'IGV' (nmonto1: IGV in percent), 'DETRP' (nmonto1:
-- detraction percentage), 'DETRS' (nmonto1: factura total in soles above which
-- detraction applies), 'CTABN' (vtexto1: bank account of the detractions).
CREATE TABLE parametro (
    cCodParam       varchar(10)  PRIMARY KEY,
    vDscParam       varchar(100) NOT NULL DEFAULT '',
    nmonto1         numeric(14,4),
    vtexto1         varchar(100)
);

-- Forms of payment: '01' cash, '02' card, '03' withholding certificate,
-- '04' bank deposit.
CREATE TABLE tipoformapago (
    cCodTipoPago    varchar(2)   PRIMARY KEY,
    vDscTipoPago    varchar(50)  NOT NULL DEFAULT ''
);

-- Banks; '02' holds the detraction account.
CREATE TABLE banco (
    cCodBanco       varchar(2)   PRIMARY KEY,
    vDscBanco       varchar(50)  NOT NULL DEFAULT ''
);

-- Credit types of the advance documents.
CREATE TABLE TipoCredito (
    cCodTipoCredito varchar(2)   PRIMARY KEY,
    vDscTipoCredito varchar(50)  NOT NULL DEFAULT ''
);

-- Card types of the payments (three-digit codes).
CREATE TABLE tipo_tarjeta (
    cod_tar         varchar(4)   PRIMARY KEY,
    descrip         varchar(50)  NOT NULL DEFAULT ''
);

-- Documents already in the current accounts: an operation whose document
-- (series, six-digit number, desk) is here is not uploaded again.
CREATE TABLE Cuentacte (
    nIdCuentaCte    integer      GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCodCaja        varchar(10)   NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    cNroDoc         varchar(10)  NOT NULL,
    cTipoDoc        varchar(2)   NOT NULL DEFAULT '',
    cClieCode       varchar(20)  NOT NULL DEFAULT '',
    nMonto          numeric(14,2) NOT NULL DEFAULT 0,
    dFechaDoc       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX ix_cuentacte_documento ON Cuentacte (cSerieDoc, cNroDoc, cCodCaja);


-- ===================================================================
-- Operations uploaded by the desks
-- ===================================================================

-- The closed sale lines of every desk (product lines only). cOperID is numbered
-- by the desk itself: the largest cOperID of the desk plus one. A period that
-- is sent again arrives as new rows; spr_limpiar_caja_dia clears a desk's day
-- before it is sent again. nidZ1 is set when spr_agrupar_z1 has counted the row
-- into a Z1 summary; dFechRegistro is when the row arrived.
CREATE TABLE Operacion (
    cCajaCodi           varchar(10)   NOT NULL,
    cOperID             integer       NOT NULL,
    cOperCode           integer       NOT NULL,
    cUserDesc           varchar(30)   NOT NULL DEFAULT '',
    nTarjNumb           varchar(8)    NOT NULL DEFAULT '',
    cAlmaCode           varchar(10)   NOT NULL DEFAULT '',
    cProdCode           varchar(6)    NOT NULL DEFAULT '',
    nProdCant           numeric(14,4) NOT NULL DEFAULT 0,
    nProdPrecUnit       numeric(14,4) NOT NULL DEFAULT 0,
    dOperFech           timestamp(0)  NOT NULL,
    cOperTipo           integer       NOT NULL DEFAULT 1,
    cOperFlagAnula      integer       NOT NULL DEFAULT 0,
    cOperCodeAnula      integer       NOT NULL DEFAULT 0,
    cOperFlagAbierto    integer       NOT NULL DEFAULT 0,
    nMontoDolares       numeric(14,4) NOT NULL DEFAULT 0,
    cFlagSincronizacion varchar(1)    NOT NULL DEFAULT '0',
    cTurnoCodi          varchar(2)    NOT NULL DEFAULT '',
    nDscto              numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio           numeric(9,4)  NOT NULL DEFAULT 0,
    cCodiCLie           varchar(20)   NOT NULL DEFAULT '0',
    vDescClie           varchar(50)   NOT NULL DEFAULT '',
    cDocCodigo          varchar(10)   NOT NULL DEFAULT '',
    cDocSerie           varchar(10)   NOT NULL DEFAULT '',
    cDocTipo            varchar(2)    NOT NULL DEFAULT '',
    cRuc                varchar(11)   NOT NULL DEFAULT '',
    iTipoCliente        integer       NOT NULL DEFAULT 0,
    -- site of the loyalty card as the desk sent it ('' or '0' when none)
    IdLocal             varchar(3)    NOT NULL DEFAULT '',
    nidZ1               integer,
    dFechRegistro       timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (cCajaCodi, cOperID)
);
CREATE INDEX ix_operacion_serie ON Operacion (cDocSerie, cDocCodigo);
CREATE INDEX ix_operacion_caja_serie ON Operacion (cCajaCodi, cDocSerie);
CREATE INDEX ix_operacion_opercode ON Operacion (cOperCode, cProdCode);
CREATE INDEX ix_operacion_fecha ON Operacion (dOperFech);
CREATE INDEX ix_operacion_caja_fecha ON Operacion (cCajaCodi, dOperFech);
CREATE INDEX ix_operacion_registro ON Operacion (cCajaCodi, dFechRegistro);
CREATE INDEX ix_operacion_sin_z1 ON Operacion (cCajaCodi) WHERE nidZ1 IS NULL;

-- The closed parallel operations (O/C, N/C, PADE, PADV, LIQPAD) of every desk,
-- under the desk's own cOperCode. An operation is sent once per upload of its
-- period; nothing forbids a second copy of the same (desk, code).
CREATE TABLE OperacionParalela (
    nIdOperacionParalela integer      GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi           varchar(10)   NOT NULL,
    cOperCode           integer       NOT NULL,
    cOperTipo           integer       NOT NULL,
    dOperFech           timestamp(0)  NOT NULL,
    nTarjNumb           varchar(8)    NOT NULL DEFAULT '',
    nMoneda             integer       NOT NULL DEFAULT 1,
    nMontoSoles         numeric(14,4) NOT NULL DEFAULT 0,
    nMontoDolares       numeric(14,4) NOT NULL DEFAULT 0,
    nEfectivoSoles      numeric(14,4) NOT NULL DEFAULT 0,
    nVueltoSoles        numeric(14,4) NOT NULL DEFAULT 0,
    sGlosa              varchar(200)  NOT NULL DEFAULT '',
    cEstado             varchar(1)    NOT NULL DEFAULT '1',
    cFlagSincronizacion varchar(1)    NOT NULL DEFAULT '0',
    cTurnoCodi          varchar(2)    NOT NULL DEFAULT '',
    cUserDesc           varchar(30)   NOT NULL DEFAULT '',
    cOperCodeRela       integer       NOT NULL DEFAULT 0,
    cOperCodeAnul       integer       NOT NULL DEFAULT 0,
    cCodiCLie           varchar(20)   NOT NULL DEFAULT '0',
    vDescClie           varchar(50)   NOT NULL DEFAULT '',
    iTipoCliente        integer       NOT NULL DEFAULT 0,
    cDocCodigo          varchar(10)   NOT NULL DEFAULT '',
    cDocSerie           varchar(10)   NOT NULL DEFAULT '',
    cDocTipo            varchar(2)    NOT NULL DEFAULT '',
    nidZ1               integer,
    dFechRegistro       timestamp     NOT NULL DEFAULT now()
);
CREATE INDEX ix_operacionparalela_codigo ON OperacionParalela (cCajaCodi, cOperCode);
CREATE INDEX ix_operacionparalela_serie ON OperacionParalela (cCajaCodi, cDocSerie);
CREATE INDEX ix_operacionparalela_fecha ON OperacionParalela (dOperFech);
CREATE INDEX ix_operacionparalela_caja_fecha ON OperacionParalela (cCajaCodi, dOperFech);
CREATE INDEX ix_operacionparalela_rela ON OperacionParalela (cOperCodeRela);
CREATE INDEX ix_operacionparalela_registro ON OperacionParalela (cCajaCodi, dFechRegistro);
CREATE INDEX ix_operacionparalela_sin_z1 ON OperacionParalela (cCajaCodi) WHERE nidZ1 IS NULL;

-- The product lines of the uploaded parallel operations; the upload deletes the
-- lines of (desk, code) and inserts them again.
CREATE TABLE OperacionParalelaProducto (
    nIdOperacionParalelaProducto integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi           varchar(10)   NOT NULL,
    cOperCode           integer       NOT NULL,
    cAlmaCode           varchar(10)   NOT NULL DEFAULT '',
    cProdCode           varchar(6)    NOT NULL DEFAULT '',
    nProdCant           numeric(14,4) NOT NULL DEFAULT 0,
    nProdPrecUnit       numeric(14,4) NOT NULL DEFAULT 0,
    nDscto              numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio           numeric(9,4)  NOT NULL DEFAULT 0,
    nItem               integer       NOT NULL DEFAULT 0,
    cSupervisor         varchar(30)   NOT NULL DEFAULT ''
);
CREATE INDEX ix_operacionparalelaproducto_codigo ON OperacionParalelaProducto (cCajaCodi, cOperCode);

-- The Z snapshots of the desks, one header per (IdZ, Caja); obs is set to
-- 'Ya existe registro' when a desk sends a header that is already here.
CREATE TABLE CabeceraZ (
    IdZ             integer       NOT NULL,
    Caja            varchar(10)   NOT NULL,
    CantidadTotal   numeric(14,4) NOT NULL DEFAULT 0,
    MontoTotal      numeric(14,4) NOT NULL DEFAULT 0,
    Fecha           timestamp(0),
    RangoTKBOL      varchar(100)  NOT NULL DEFAULT '',
    RangoTKFAC      varchar(100)  NOT NULL DEFAULT '',
    CodigoRep       integer,
    cOperIdIni      integer,
    cOperIdFin      integer,
    cOperIdPIni     integer,
    cOperIdPFin     integer,
    obs             varchar(100),
    dFechRegistro   timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (IdZ, Caja)
);
CREATE INDEX ix_cabeceraz_caja_fecha ON CabeceraZ (Caja, Fecha);

CREATE TABLE DetalleZ (
    IdZ             integer       NOT NULL,
    Caja            varchar(10)   NOT NULL,
    nItem           integer       NOT NULL,
    CodProd         integer       NOT NULL,
    DscProd         varchar(100)  NOT NULL DEFAULT '',
    Cantidad        numeric(14,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdZ, Caja, nItem),
    FOREIGN KEY (IdZ, Caja) REFERENCES CabeceraZ (IdZ, Caja) ON DELETE CASCADE
);


-- ===================================================================
-- Z1 summaries
-- ===================================================================

-- Header of a Z1 summary, made by spr_insertar_cabecera_z1. nTipo is the kind
-- asked for: -1 the summary of a Z closing, -2 a synchronisation run.
-- nidEstado starts at the kind; the end of the Z closing sets -1 to 0 and
-- spr_agrupar_z1 sets -2 to 0 once the header is grouped. The totals are
-- written by spr_promediar_montos_z1.
CREATE TABLE TCABECERAZ1 (
    nidZ1           integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi       varchar(10)   NOT NULL,
    nTipo           integer       NOT NULL,
    nidEstado       integer       NOT NULL,
    dFechCrea       timestamp(0)  NOT NULL DEFAULT now(),
    dFechProceso    timestamp(0),
    nLineas         integer       NOT NULL DEFAULT 0,
    nCantTotal      numeric(14,4) NOT NULL DEFAULT 0,
    nMontoTotal     numeric(14,4) NOT NULL DEFAULT 0
);
CREATE INDEX ix_tcabeceraz1_caja ON TCABECERAZ1 (cCajaCodi, dFechCrea);
CREATE INDEX ix_tcabeceraz1_estado ON TCABECERAZ1 (nidEstado);

-- One line per desk, day, warehouse, document kind and product: quantity and
-- amount (after the line percentages); nPrecioPromedio = nMonto / nProdCant.
CREATE TABLE TDETALLEZ1 (
    nidDetalleZ1    integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    nidZ1           integer       NOT NULL REFERENCES TCABECERAZ1 (nidZ1) ON DELETE CASCADE,
    cCajaCodi       varchar(10)   NOT NULL,
    dOperFech       timestamp(0)  NOT NULL,
    cAlmaCode       varchar(10)   NOT NULL DEFAULT '',
    cDocTipo        varchar(2)    NOT NULL DEFAULT '',
    cProdCode       varchar(10)   NOT NULL,
    nProdCant       numeric(14,4) NOT NULL DEFAULT 0,
    nMonto          numeric(14,4) NOT NULL DEFAULT 0,
    nPrecioPromedio numeric(14,4)
);
CREATE INDEX ix_tdetallez1_cabecera ON TDETALLEZ1 (nidZ1);
CREATE INDEX ix_tdetallez1_caja_fecha ON TDETALLEZ1 (cCajaCodi, dOperFech);


-- ===================================================================
-- Bookkeeping of the back office
-- ===================================================================

-- One row per login at a desk (sp_inserta_seguimiento).
CREATE TABLE SeguimientoUsuario (
    nIdSeguimiento  integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    sUserDesc       varchar(30)   NOT NULL,
    sUserApel       varchar(50)   NOT NULL DEFAULT '',
    sUserName       varchar(50)   NOT NULL DEFAULT '',
    cCajaCodi       varchar(10)   NOT NULL DEFAULT '',
    dFechIngreso    timestamp(0)  NOT NULL DEFAULT now()
);
CREATE INDEX ix_seguimientousuario_caja ON SeguimientoUsuario (cCajaCodi, dFechIngreso);

-- One row per finished upload of a desk (spr_inserta_sincronizacion), with the
-- number of rows the desk sent since its previous one.
CREATE TABLE SincronizacionCaja (
    nIdSincronizacion integer     GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi       varchar(10)   NOT NULL,
    dFechSincro     timestamp     NOT NULL DEFAULT now(),
    nOperaciones    integer       NOT NULL DEFAULT 0,
    nOperacionesParalelas integer NOT NULL DEFAULT 0
);
CREATE INDEX ix_sincronizacioncaja_caja ON SincronizacionCaja (cCajaCodi, dFechSincro);

-- Warehouse entries and exits other than sales (purchases, transfers, counts):
-- cTipoMov 'I' adds nCantidad to the stock, 'S' takes it away.
CREATE TABLE MovimientoAlmacen (
    nIdMovimiento   integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCodAlmac       varchar(10)   NOT NULL REFERENCES Almacen (cCodAlmac),
    cCodArtic       varchar(6)    NOT NULL REFERENCES Articulo (cCodArtic),
    dFecha          timestamp(0)  NOT NULL DEFAULT now(),
    cTipoMov        varchar(1)    NOT NULL CHECK (cTipoMov IN ('I', 'S')),
    nCantidad       numeric(14,4) NOT NULL CHECK (nCantidad >= 0),
    sGlosa          varchar(200)  NOT NULL DEFAULT ''
);
CREATE INDEX ix_movimientoalmacen_articulo ON MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha);

-- Sales movements per day, desk, warehouse and article, rebuilt from the
-- uploaded operations by KVBVARUMOVIVNTA_REPROCESA (one day) and by
-- spr_inserta_sincronizacion (the days a desk has just sent). The stock
-- listing takes the sales out of the warehouse from here.
CREATE TABLE MovimientoVenta (
    dFecha          date          NOT NULL,
    cCajaCodi       varchar(10)   NOT NULL,
    cAlmaCode       varchar(10)   NOT NULL,
    cCodArtic       varchar(6)    NOT NULL,
    nCantidad       numeric(14,4) NOT NULL DEFAULT 0,
    nMonto          numeric(14,4) NOT NULL DEFAULT 0,
    dFechProceso    timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (dFecha, cCajaCodi, cAlmaCode, cCodArtic)
);
CREATE INDEX ix_movimientoventa_articulo ON MovimientoVenta (cAlmaCode, cCodArtic, dFecha);

-- The reconciliation of a desk's register writes one row per difference found:
-- the day as 'yyyyMMdd', a subject and a body (inserted without a column list,
-- so these three columns come first).
CREATE TABLE MsgErrorRegistroVentas (
    cFecha          varchar(8)    NOT NULL,
    sAsunto         varchar(200)  NOT NULL DEFAULT '',
    sMensaje        varchar(2000) NOT NULL DEFAULT '',
    dRegistro       timestamp     NOT NULL DEFAULT now()
);
CREATE INDEX ix_msgerrorregistroventas_fecha ON MsgErrorRegistroVentas (cFecha);

-- Mail handed to sp_send_cdosysmail, kept until the mail service of the back
-- office sends it (dEnvio set then).
CREATE TABLE ColaCorreo (
    nIdCorreo       integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    sRemitente      varchar(200)  NOT NULL,
    sDestinatarios  varchar(1000) NOT NULL,
    sAsunto         varchar(200)  NOT NULL DEFAULT '',
    sCuerpo         varchar(4000) NOT NULL DEFAULT '',
    dRegistro       timestamp     NOT NULL DEFAULT now(),
    dEnvio          timestamp
);


-- ===================================================================
-- Advance-sale documents
-- ===================================================================

-- Header of a sales document: the advance invoices (TipoDoc '01', FADE) and
-- receipts ('02', BADE) of the advance-sale window, and the desks' own
-- facturas and boletas. cCodVta is the largest code plus one. A document
-- number is unique within its kind and series. FechaAnulacion is empty while
-- the document is live; bLiquidado turns 1 when it is liquidated.
CREATE TABLE venta01 (
    cCodVta         integer       PRIMARY KEY,
    TipoDoc         varchar(2)    NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL CHECK (NroDoc ~ '^ *[0-9]+ *$'),
    cCodCaja        varchar(10)   NOT NULL DEFAULT '',
    cClienteCode    varchar(20)   NOT NULL DEFAULT '',
    IdLocal         integer,
    DscCliente      varchar(100)  NOT NULL DEFAULT '',
    NroRuc          varchar(15)   NOT NULL DEFAULT '',
    ValorVta        numeric(14,2) NOT NULL DEFAULT 0,
    Igv             numeric(14,2) NOT NULL DEFAULT 0,
    Serv            numeric(14,2) NOT NULL DEFAULT 0,
    TotVta          numeric(14,2) NOT NULL DEFAULT 0,
    nPorcIGV        numeric(8,4)  NOT NULL DEFAULT 0,
    TotVtaUSD       numeric(14,2) NOT NULL DEFAULT 0,
    cCodMoneda      varchar(1)    NOT NULL DEFAULT 'N',
    nTipoCambio     numeric(10,4) NOT NULL DEFAULT 0,
    cCodTipoCredito varchar(2),
    fechaemision    timestamp(0),
    FechaAnulacion  timestamp(0),
    FechaVencimiento timestamp(0),
    cCodCabVtaRef   varchar(10),
    bTieneDetraccion smallint     NOT NULL DEFAULT 0,
    bLiquidado      smallint      NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_venta01_documento ON venta01 (TipoDoc, cSerieDoc, NroDoc);
CREATE INDEX ix_venta01_serie ON venta01 (cSerieDoc, NroDoc);
CREATE INDEX ix_venta01_caja ON venta01 (cCodCaja, TipoDoc);
CREATE INDEX ix_venta01_emision ON venta01 (fechaemision);
CREATE INDEX ix_venta01_cliente ON venta01 (cClienteCode, IdLocal);
CREATE INDEX ix_venta01_pendientes ON venta01 (TipoDoc) WHERE FechaAnulacion IS NULL AND bLiquidado = 0;

-- Lines of a venta01 document.
CREATE TABLE venta02 (
    cCodVta         integer       NOT NULL REFERENCES venta01 (cCodVta) ON DELETE CASCADE,
    NroItem         integer       NOT NULL,
    cCodArtic       varchar(6)    NOT NULL DEFAULT '',
    sProdDscCrta    varchar(50)   NOT NULL DEFAULT '',
    nPrecioOrig     numeric(14,4) NOT NULL DEFAULT 0,
    nQtdVendida     numeric(14,4) NOT NULL DEFAULT 0,
    nDescuento      numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio       numeric(9,4)  NOT NULL DEFAULT 0,
    PRIMARY KEY (cCodVta, NroItem)
);

-- Detraction of a factura: 'P' pending, 'C' paid.
CREATE TABLE Detraccion (
    SerieDoc        varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL,
    MontoDetracc    numeric(14,2) NOT NULL DEFAULT 0,
    PorcDetracc     numeric(8,4)  NOT NULL DEFAULT 0,
    Estado          varchar(1)    NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'C')),
    Observaciones   varchar(200),
    PRIMARY KEY (SerieDoc, NroDoc)
);

-- Payments on account of advance documents, each with a payment document of its
-- own (PADE or PADV series and six-digit number). NroItem numbers the payments
-- of the paid document. Amounts are in the payment's currency Moneda ('N'
-- soles, 'E' dollars) at the rate nTipoCambio. FechaAnulacion is empty while
-- the payment is live.
CREATE TABLE pagos (
    IDPAGO          integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cSerieDocPago   varchar(10)   NOT NULL DEFAULT '',
    NroDocPago      varchar(10)   NOT NULL CHECK (NroDocPago ~ '^ *[0-9]+ *$'),
    TipoDoc         varchar(2)    NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL,
    NroItem         integer       NOT NULL DEFAULT 1,
    FormaPago       varchar(2)    NOT NULL,
    FechaPago       timestamp(0),
    Monto           numeric(14,2) NOT NULL DEFAULT 0,
    Moneda          varchar(1)    NOT NULL DEFAULT 'N',
    nTipoCambio     numeric(10,4) NOT NULL DEFAULT 0,
    IdTarjeta       varchar(4),
    IdBanco         varchar(2),
    NroCtaBancaria  varchar(30),
    NroOperacion    varchar(30),
    NroCertificadoRetencion varchar(30),
    NroDepositoDetraccion varchar(30),
    cClieCode       integer,
    idLocal         integer,
    bEsPagoDetraccion smallint    NOT NULL DEFAULT 0,
    FechaAnulacion  timestamp(0)
);
CREATE INDEX ix_pagos_documento ON pagos (TipoDoc, cSerieDoc, NroDoc);
CREATE INDEX ix_pagos_serie_doc ON pagos (cSerieDoc, NroDoc);
CREATE INDEX ix_pagos_pago ON pagos (cSerieDocPago, NroDocPago);
CREATE INDEX ix_pagos_cliente ON pagos (cClieCode, idLocal);
CREATE INDEX ix_pagos_fecha ON pagos (FechaPago);

-- TeskPos back office ("logistica"): the procedures the program calls, as
-- PostgreSQL functions. Load after schema.sql.
--
-- Every procedure is called as  SELECT * FROM name(arguments):  texts in single
-- quotes, numbers bare, dates as text. A date text may be 'YYYY-MM-DD' (with or
-- without ' HH:MM:SS'), 'YYYYMMDD', 'YYYY/MM/DD' or the day-first 'DD/MM/YYYY'
-- that a cashier types. Procedures that only write return void; a failure
-- raises an error, which the program shows as the statement's message.

SET client_min_messages = warning;


-- ===================================================================
-- Helpers
-- ===================================================================

-- The whole number at the start of a text ('000058' -> 58, ' 12 ' -> 12);
-- NULL when the text does not start with one.
CREATE OR REPLACE FUNCTION fn_valor_entero(p_texto text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_digitos text := substring(btrim(coalesce(p_texto, '')) FROM '^[+-]?[0-9]{1,18}');
BEGIN
    IF v_digitos IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN v_digitos::bigint;
END;
$$;

-- The day of a date text in any of the forms the callers send (see the head of
-- this file). An impossible date (31/02/2024) or another form is an error.
CREATE OR REPLACE FUNCTION fn_texto_a_fecha(p_texto text) RETURNS date
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_texto text := btrim(coalesce(p_texto, ''));
    v_partes text[];
BEGIN
    v_partes := regexp_match(v_texto, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{4})([0-9]{2})([0-9]{2})$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[1]::int, v_partes[2]::int, v_partes[3]::int);
    END IF;
    v_partes := regexp_match(v_texto, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})([ T].*)?$');
    IF v_partes IS NOT NULL THEN
        RETURN make_date(v_partes[3]::int, v_partes[2]::int, v_partes[1]::int);
    END IF;
    RAISE EXCEPTION 'Fecha no valida: "%"', p_texto USING ERRCODE = '22007';
END;
$$;

-- Balance of every sales document: its totals less its live payments, in
-- soles (a dollar payment at its own rate) and in dollars (a soles payment at
-- its own rate), rounded to the cent.
CREATE OR REPLACE VIEW vSaldoDocumento AS
SELECT v.cCodVta,
       round(v.TotVta - coalesce(p.nPagadoSoles, 0), 2)     AS MontoRestante,
       round(v.TotVtaUSD - coalesce(p.nPagadoDolares, 0), 2) AS MontoRestanteUSD
  FROM venta01 v
  LEFT JOIN LATERAL (
        SELECT sum(CASE WHEN q.Moneda = 'N' THEN q.Monto ELSE q.Monto * q.nTipoCambio END) AS nPagadoSoles,
               sum(CASE WHEN q.Moneda = 'N' THEN q.Monto / nullif(q.nTipoCambio, 0) ELSE q.Monto END) AS nPagadoDolares
          FROM pagos q
         WHERE q.TipoDoc = v.TipoDoc
           AND q.cSerieDoc = v.cSerieDoc
           AND q.NroDoc = v.NroDoc
           AND q.FechaAnulacion IS NULL) p ON true;

-- Rebuilds the sales movements of one day from the uploaded operations of every
-- desk: the ticket lines that are not voided and the product lines of the live
-- orders of consumption and of the consumption notes. Returns the number of
-- movement rows written.
CREATE OR REPLACE FUNCTION fn_reprocesar_movimientos_dia(p_dia date) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_filas integer;
BEGIN
    DELETE FROM MovimientoVenta WHERE dFecha = p_dia;

    INSERT INTO MovimientoVenta (dFecha, cCajaCodi, cAlmaCode, cCodArtic, nCantidad, nMonto)
    SELECT p_dia, x.caja, x.almacen, x.articulo, sum(x.cantidad), sum(x.monto)
      FROM (SELECT o.cCajaCodi AS caja, o.cAlmaCode AS almacen,
                   right('000000' || btrim(o.cProdCode), 6) AS articulo,
                   o.nProdCant AS cantidad,
                   o.nProdCant * o.nProdPrecUnit * (1 + o.nDscto / 100) AS monto
              FROM Operacion o
             WHERE o.dOperFech >= p_dia AND o.dOperFech < p_dia + 1
               AND o.cOperFlagAnula = 0
               AND o.cOperTipo NOT IN (10, 11)
               AND fn_valor_entero(o.cProdCode) <> 0
            UNION ALL
            SELECT d.cCajaCodi, d.cAlmaCode,
                   right('000000' || btrim(d.cProdCode), 6),
                   d.nProdCant,
                   d.nProdCant * d.nProdPrecUnit * (1 + d.nDscto / 100)
              FROM OperacionParalelaProducto d
             WHERE fn_valor_entero(d.cProdCode) <> 0
               AND EXISTS (SELECT 1
                             FROM OperacionParalela op
                            WHERE op.cCajaCodi = d.cCajaCodi
                              AND op.cOperCode = d.cOperCode
                              AND op.dOperFech >= p_dia AND op.dOperFech < p_dia + 1
                              AND op.cOperCodeAnul = 0
                              AND ((op.cEstado = '1' AND op.cOperTipo IN (20, 21)) OR op.cDocTipo = '11'))
           ) x
     GROUP BY x.caja, x.almacen, x.articulo;

    GET DIAGNOSTICS v_filas = ROW_COUNT;
    RETURN v_filas;
END;
$$;


-- ===================================================================
-- Login record
-- ===================================================================

-- Records a login at a desk: login, surnames, names, desk code.
CREATE OR REPLACE FUNCTION sp_inserta_seguimiento(p_usuario text, p_apellidos text, p_nombres text, p_caja text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF btrim(coalesce(p_usuario, '')) = '' THEN
        RAISE EXCEPTION 'Falta el usuario del ingreso';
    END IF;
    INSERT INTO SeguimientoUsuario (sUserDesc, sUserApel, sUserName, cCajaCodi)
    VALUES (btrim(p_usuario), btrim(coalesce(p_apellidos, '')), btrim(coalesce(p_nombres, '')),
            btrim(coalesce(p_caja, '')));
END;
$$;


-- ===================================================================
-- Stock listing
-- ===================================================================

-- Stock of the articles of one warehouse over a period, one row per article in
-- code order:
--   saldoanterior  the balance when the period starts (entries less exits and
--                  sales before the first day),
--   saldos         what left the warehouse within the period (sales and exits
--                  less entries, first to last day inclusive),
-- so saldoanterior - saldos is the balance at the end of the period.
-- Arguments: first day, last day, article ('*' or empty: every article; '*' or
-- '%' inside the text are wildcards), line (empty: every line), 1 = only
-- articles with a balance or a movement (0 = all), 1 = every article of the
-- catalogue (0 = the stock-controlled articles on sale), warehouse code.
CREATE OR REPLACE FUNCTION usp_Log_Saldos(p_fecha_ini text, p_fecha_fin text, p_articulo text, p_linea text,
                                          p_solo_con_movimiento integer, p_todos_articulos integer,
                                          p_almacen text)
RETURNS TABLE (ccodidart varchar, descarticulo varchar, unidmed varchar, saldoanterior numeric, saldos numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
DECLARE
    v_ini     date := fn_texto_a_fecha(p_fecha_ini);
    v_fin     date := fn_texto_a_fecha(p_fecha_fin);
    v_almacen text := btrim(coalesce(p_almacen, ''));
    v_art     text := btrim(coalesce(p_articulo, ''));
    v_linea   text := btrim(coalesce(p_linea, ''));
    v_patron  text;
BEGIN
    IF v_fin < v_ini THEN
        RAISE EXCEPTION 'El periodo termina (%) antes de empezar (%)', v_fin, v_ini;
    END IF;
    IF v_art NOT IN ('', '*', '%') THEN
        v_patron := replace(v_art, '*', '%');
    END IF;

    RETURN QUERY
    WITH movimientos AS (
        SELECT m.cCodArtic AS articulo,
               sum(CASE WHEN m.dFecha < v_ini
                        THEN CASE m.cTipoMov WHEN 'I' THEN m.nCantidad ELSE -m.nCantidad END
                        ELSE 0 END) AS antes,
               sum(CASE WHEN m.dFecha >= v_ini
                        THEN CASE m.cTipoMov WHEN 'S' THEN m.nCantidad ELSE -m.nCantidad END
                        ELSE 0 END) AS salidas
          FROM MovimientoAlmacen m
         WHERE m.cCodAlmac = v_almacen
           AND m.dFecha < v_fin + 1
         GROUP BY m.cCodArtic
        UNION ALL
        SELECT mv.cCodArtic,
               sum(CASE WHEN mv.dFecha < v_ini THEN -mv.nCantidad ELSE 0 END),
               sum(CASE WHEN mv.dFecha >= v_ini THEN mv.nCantidad ELSE 0 END)
          FROM MovimientoVenta mv
         WHERE mv.cAlmaCode = v_almacen
           AND mv.dFecha <= v_fin
         GROUP BY mv.cCodArtic),
    totales AS (
        SELECT t.articulo, sum(t.antes) AS antes, sum(t.salidas) AS salidas
          FROM movimientos t
         GROUP BY t.articulo)
    SELECT a.cCodArtic::varchar,
           a.vDscartic::varchar,
           coalesce(nullif(btrim(u.vDscCrta), ''), a.cUndSalida, '')::varchar,
           coalesce(tt.antes, 0)::numeric,
           coalesce(tt.salidas, 0)::numeric
      FROM Articulo a
      LEFT JOIN UnidadMedida u ON u.cUndMedid = a.cUndSalida
      LEFT JOIN totales tt ON tt.articulo = a.cCodArtic
     WHERE (coalesce(p_todos_articulos, 0) = 1
            OR (a.bswCtrlStck = 1 AND a.bFlagVenta = 1 AND a.bFlagDesc <> 1))
       AND (v_patron IS NULL OR a.cCodArtic LIKE v_patron)
       AND (v_linea = '' OR a.cCodLinea = v_linea)
       AND (coalesce(p_solo_con_movimiento, 0) = 0
            OR coalesce(tt.antes, 0) <> 0 OR coalesce(tt.salidas, 0) <> 0)
     ORDER BY a.cCodArtic;
END;
$$;


-- ===================================================================
-- Advance-sale documents
-- ===================================================================

-- Documents of one kind ('01' FADE, '02' BADE) that the payments tab may load:
-- live, not liquidated, and with a balance in their own currency, or with a
-- detraction still pending. Columns in the order the picker reads them.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesPago(p_tipodoc text)
RETURNS TABLE (TipoDoc varchar, cSerieDoc varchar, NroDoc varchar, FechaEmision timestamp,
               local varchar, DscCliente varchar, cClienteCode varchar, IdLocal integer,
               Moneda varchar, TotVta numeric, TotVtaUSD numeric,
               MontoRestante numeric, MontoRestanteUSD numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.fechaemision::timestamp,
           (CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' ELSE '' END)::varchar,
           v.DscCliente, v.cClienteCode, v.IdLocal,
           (CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END)::varchar,
           v.TotVta::numeric, v.TotVtaUSD::numeric,
           s.MontoRestante::numeric, s.MontoRestanteUSD::numeric
      FROM venta01 v
      JOIN vSaldoDocumento s ON s.cCodVta = v.cCodVta
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.FechaAnulacion IS NULL
       AND v.bLiquidado = 0
       AND ((CASE v.cCodMoneda WHEN 'E' THEN s.MontoRestanteUSD ELSE s.MontoRestante END) > 0
            OR EXISTS (SELECT 1 FROM Detraccion d
                        WHERE d.SerieDoc = v.cSerieDoc AND d.NroDoc = v.NroDoc AND d.Estado = 'P'))
     ORDER BY v.cSerieDoc, fn_valor_entero(v.NroDoc);
END;
$$;

-- One document by kind, series and number (the number compared by its value),
-- whatever its state, with its balance in soles and in dollars. No row when the
-- document does not exist.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesPago_AUT(p_tipodoc text, p_serie text, p_nrodoc text)
RETURNS TABLE (TipoDoc varchar, cSerieDoc varchar, NroDoc varchar, fechaemision timestamp,
               DscCliente varchar, cClienteCode varchar, idLocal integer, Moneda varchar,
               TotVta numeric, TotVtaUSD numeric, MontoRestante numeric, MontoRestanteUSD numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, v.fechaemision::timestamp,
           v.DscCliente, v.cClienteCode, v.IdLocal,
           (CASE v.cCodMoneda WHEN 'E' THEN 'DOLARES' ELSE 'SOLES' END)::varchar,
           v.TotVta::numeric, v.TotVtaUSD::numeric,
           s.MontoRestante::numeric, s.MontoRestanteUSD::numeric
      FROM venta01 v
      JOIN vSaldoDocumento s ON s.cCodVta = v.cCodVta
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.cSerieDoc = btrim(p_serie)
       AND fn_valor_entero(v.NroDoc) = fn_valor_entero(p_nrodoc)
     ORDER BY (v.FechaAnulacion IS NULL) DESC, v.cCodVta DESC
     LIMIT 1;
END;
$$;

-- Documents of one kind against which consumption notes may be drawn: live, not
-- liquidated, and not yet consumed in full by the consumption notes the desks
-- have uploaded. Columns in the order the picker reads them.
CREATE OR REPLACE FUNCTION usp_sel_ListadoDocumentosPendientesNC(p_tipodoc text)
RETURNS TABLE (cCodVta integer, TipoDoc varchar, DscTipoDoc varchar, cSerieDoc varchar, NroDoc varchar,
               cClienteCode varchar, IdLocal integer, DscLocal varchar, DscCliente varchar, NroRuc varchar,
               TotVta numeric, TotVtaUSD numeric, cCodTipoCredito varchar, DscTipoCredito varchar,
               FechaEmision timestamp)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    SELECT v.cCodVta, v.TipoDoc,
           (CASE v.TipoDoc WHEN '01' THEN 'FADE' WHEN '02' THEN 'BADE' ELSE v.TipoDoc END)::varchar,
           v.cSerieDoc, v.NroDoc, v.cClienteCode, v.IdLocal,
           (CASE v.IdLocal WHEN 1 THEN 'SUR' WHEN 2 THEN 'NORTE' ELSE '' END)::varchar,
           v.DscCliente, v.NroRuc, v.TotVta::numeric, v.TotVtaUSD::numeric,
           v.cCodTipoCredito, coalesce(tc.vDscTipoCredito, '')::varchar,
           v.fechaemision::timestamp
      FROM venta01 v
      LEFT JOIN TipoCredito tc ON tc.cCodTipoCredito = v.cCodTipoCredito
      LEFT JOIN LATERAL (
            SELECT sum(nc.nMontoSoles) AS consumido
              FROM (SELECT DISTINCT ON (op.cCajaCodi, op.cOperCode) op.nMontoSoles
                      FROM OperacionParalela op
                     WHERE op.cOperCodeRela = v.cCodVta
                       AND op.cDocTipo = '11'
                       AND op.cOperCodeAnul = 0
                       AND op.cEstado <> '0'
                     ORDER BY op.cCajaCodi, op.cOperCode, op.nIdOperacionParalela) nc) c ON true
     WHERE v.TipoDoc = btrim(p_tipodoc)
       AND v.FechaAnulacion IS NULL
       AND v.bLiquidado = 0
       AND v.TotVta - coalesce(c.consumido, 0) > 0
     ORDER BY v.cSerieDoc, fn_valor_entero(v.NroDoc);
END;
$$;


-- ===================================================================
-- Z1 summaries
-- ===================================================================

-- A new Z1 header for a desk; kind -1 from the Z closing, -2 from a
-- synchronisation run. Returns its number in idZ1.
CREATE OR REPLACE FUNCTION spr_insertar_cabecera_z1(p_caja text, p_tipo integer)
RETURNS TABLE (idZ1 integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_caja text := btrim(coalesce(p_caja, ''));
    v_id   integer;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja de la cabecera Z1';
    END IF;
    IF p_tipo IS NULL THEN
        RAISE EXCEPTION 'Falta el tipo de la cabecera Z1';
    END IF;
    INSERT INTO TCABECERAZ1 (cCajaCodi, nTipo, nidEstado)
    VALUES (v_caja, p_tipo, p_tipo)
    RETURNING nidZ1 INTO v_id;
    RETURN QUERY SELECT v_id;
END;
$$;

-- Settles the lines of a Z1 header: lines of the same desk, day, warehouse,
-- document kind and product become one (the product as its plain number), each
-- line gets its average unit price nMonto / nProdCant, and the header its
-- line count and totals.
CREATE OR REPLACE FUNCTION spr_promediar_montos_z1(p_idz1 integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM TCABECERAZ1 WHERE nidZ1 = p_idz1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la cabecera Z1 %', p_idz1;
    END IF;

    WITH borradas AS (
        DELETE FROM TDETALLEZ1 d WHERE d.nidZ1 = p_idz1
        RETURNING d.cCajaCodi, d.dOperFech, d.cAlmaCode, d.cDocTipo, d.cProdCode, d.nProdCant, d.nMonto),
    agrupadas AS (
        SELECT b.cCajaCodi, date_trunc('day', b.dOperFech) AS dia, b.cAlmaCode, b.cDocTipo,
               coalesce(fn_valor_entero(b.cProdCode)::text, btrim(b.cProdCode)) AS producto,
               sum(b.nProdCant) AS cantidad, sum(b.nMonto) AS monto
          FROM borradas b
         GROUP BY 1, 2, 3, 4, 5)
    INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto,
                            nPrecioPromedio)
    SELECT p_idz1, g.cCajaCodi, g.dia, g.cAlmaCode, g.cDocTipo, g.producto, g.cantidad, g.monto,
           CASE WHEN g.cantidad <> 0 THEN round(g.monto / g.cantidad, 4) END
      FROM agrupadas g
     ORDER BY g.cCajaCodi, g.dia, g.cAlmaCode, g.cDocTipo, g.producto;

    UPDATE TCABECERAZ1 c
       SET nLineas = t.lineas,
           nCantTotal = t.cantidad,
           nMontoTotal = t.monto,
           dFechProceso = now()
      FROM (SELECT count(*) AS lineas,
                   coalesce(sum(d.nProdCant), 0) AS cantidad,
                   coalesce(sum(d.nMonto), 0) AS monto
              FROM TDETALLEZ1 d
             WHERE d.nidZ1 = p_idz1) t
     WHERE c.nidZ1 = p_idz1;
END;
$$;

-- Groups under a Z1 header every row its desk has uploaded since the last
-- grouping: the ticket lines that are not voided and the product lines of the
-- live orders of consumption and of the consumption notes, per day, warehouse,
-- document kind and product. The rows are marked with the header so that no
-- later grouping counts them again; a synchronisation header (-2) is then done
-- (state 0).
CREATE OR REPLACE FUNCTION spr_agrupar_z1(p_idz1 integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja text;
BEGIN
    SELECT c.cCajaCodi INTO v_caja FROM TCABECERAZ1 c WHERE c.nidZ1 = p_idz1 FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe la cabecera Z1 %', p_idz1;
    END IF;

    WITH tickets AS (
        UPDATE Operacion o SET nidZ1 = p_idz1
         WHERE o.cCajaCodi = v_caja AND o.nidZ1 IS NULL
        RETURNING o.cCajaCodi, o.dOperFech, o.cAlmaCode, o.cDocTipo, o.cProdCode, o.nProdCant,
                  o.nProdPrecUnit, o.nDscto, o.cOperFlagAnula, o.cOperTipo),
    paralelas AS (
        UPDATE OperacionParalela p SET nidZ1 = p_idz1
         WHERE p.cCajaCodi = v_caja AND p.nidZ1 IS NULL
        RETURNING p.nIdOperacionParalela, p.cCajaCodi, p.cOperCode, p.dOperFech, p.cDocTipo, p.cEstado,
                  p.cOperTipo, p.cOperCodeAnul),
    consumos AS (
        SELECT DISTINCT ON (pa.cCajaCodi, pa.cOperCode) pa.*
          FROM paralelas pa
         WHERE pa.cOperCodeAnul = 0
           AND ((pa.cEstado = '1' AND pa.cOperTipo IN (20, 21)) OR pa.cDocTipo = '11')
         ORDER BY pa.cCajaCodi, pa.cOperCode, pa.nIdOperacionParalela),
    lineas AS (
        SELECT t.cCajaCodi, date_trunc('day', t.dOperFech) AS dia, t.cAlmaCode, t.cDocTipo, t.cProdCode,
               t.nProdCant AS cantidad,
               t.nProdCant * t.nProdPrecUnit * (1 + t.nDscto / 100) AS monto
          FROM tickets t
         WHERE t.cOperFlagAnula = 0
           AND t.cOperTipo NOT IN (10, 11)
           AND fn_valor_entero(t.cProdCode) <> 0
        UNION ALL
        SELECT c.cCajaCodi, date_trunc('day', c.dOperFech), d.cAlmaCode, c.cDocTipo, d.cProdCode,
               d.nProdCant,
               d.nProdCant * d.nProdPrecUnit * (1 + d.nDscto / 100)
          FROM consumos c
          JOIN OperacionParalelaProducto d ON d.cCajaCodi = c.cCajaCodi AND d.cOperCode = c.cOperCode
         WHERE fn_valor_entero(d.cProdCode) <> 0)
    INSERT INTO TDETALLEZ1 (nidZ1, cCajaCodi, dOperFech, cAlmaCode, cDocTipo, cProdCode, nProdCant, nMonto)
    SELECT p_idz1, l.cCajaCodi, l.dia, l.cAlmaCode, l.cDocTipo, fn_valor_entero(l.cProdCode)::text,
           sum(l.cantidad), sum(l.monto)
      FROM lineas l
     GROUP BY l.cCajaCodi, l.dia, l.cAlmaCode, l.cDocTipo, fn_valor_entero(l.cProdCode);

    PERFORM spr_promediar_montos_z1(p_idz1);

    UPDATE TCABECERAZ1 SET nidEstado = 0 WHERE nidZ1 = p_idz1 AND nidEstado = -2;
END;
$$;


-- ===================================================================
-- Bookkeeping of the uploads
-- ===================================================================

-- End of a desk's uploads: records the synchronisation with the number of rows
-- the desk sent since its previous one, and brings the sales movements of the
-- days those rows belong to up to date.
CREATE OR REPLACE FUNCTION spr_inserta_sincronizacion(p_caja text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja       text := btrim(coalesce(p_caja, ''));
    v_desde      timestamp;
    v_operaciones integer;
    v_paralelas  integer;
    v_dia        date;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja de la sincronizacion';
    END IF;
    SELECT max(s.dFechSincro) INTO v_desde FROM SincronizacionCaja s WHERE s.cCajaCodi = v_caja;
    v_desde := coalesce(v_desde, '-infinity'::timestamp);

    SELECT count(*) INTO v_operaciones
      FROM Operacion o WHERE o.cCajaCodi = v_caja AND o.dFechRegistro > v_desde;
    SELECT count(*) INTO v_paralelas
      FROM OperacionParalela p WHERE p.cCajaCodi = v_caja AND p.dFechRegistro > v_desde;

    FOR v_dia IN
        SELECT o.dOperFech::date FROM Operacion o
         WHERE o.cCajaCodi = v_caja AND o.dFechRegistro > v_desde
        UNION
        SELECT p.dOperFech::date FROM OperacionParalela p
         WHERE p.cCajaCodi = v_caja AND p.dFechRegistro > v_desde
    LOOP
        PERFORM fn_reprocesar_movimientos_dia(v_dia);
    END LOOP;

    INSERT INTO SincronizacionCaja (cCajaCodi, dFechSincro, nOperaciones, nOperacionesParalelas)
    VALUES (v_caja, now(), v_operaciones, v_paralelas);
END;
$$;

-- Clears one desk's rows of one day (operations, parallel operations with their
-- product lines, sales movements and the synchronisation Z1 lines of that day)
-- before the desk sends the day again.
CREATE OR REPLACE FUNCTION spr_limpiar_caja_dia(p_caja text, p_dia text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_caja text := btrim(coalesce(p_caja, ''));
    v_dia  date := fn_texto_a_fecha(p_dia);
    v_id   integer;
BEGIN
    IF v_caja = '' THEN
        RAISE EXCEPTION 'Falta el codigo de caja a limpiar';
    END IF;

    DELETE FROM OperacionParalelaProducto d
     USING OperacionParalela o
     WHERE o.cCajaCodi = v_caja
       AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1
       AND d.cCajaCodi = o.cCajaCodi
       AND d.cOperCode = o.cOperCode;
    DELETE FROM OperacionParalela o
     WHERE o.cCajaCodi = v_caja AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1;
    DELETE FROM Operacion o
     WHERE o.cCajaCodi = v_caja AND o.dOperFech >= v_dia AND o.dOperFech < v_dia + 1;
    DELETE FROM MovimientoVenta m
     WHERE m.cCajaCodi = v_caja AND m.dFecha = v_dia;

    -- The rows sent again are grouped anew by the next synchronisation, so the
    -- lines they had in earlier synchronisation headers go, and those headers
    -- are totalled again.
    FOR v_id IN
        WITH borradas AS (
            DELETE FROM TDETALLEZ1 d
             USING TCABECERAZ1 c
             WHERE c.nidZ1 = d.nidZ1
               AND c.nTipo = -2
               AND d.cCajaCodi = v_caja
               AND d.dOperFech >= v_dia AND d.dOperFech < v_dia + 1
            RETURNING d.nidZ1)
        SELECT DISTINCT b.nidZ1 FROM borradas b
    LOOP
        PERFORM spr_promediar_montos_z1(v_id);
    END LOOP;
END;
$$;

-- Reprocesses the sales movements of one day (after a desk has sent it again).
CREATE OR REPLACE FUNCTION KVBVARUMOVIVNTA_REPROCESA(p_dia text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM fn_reprocesar_movimientos_dia(fn_texto_a_fecha(p_dia));
END;
$$;


-- ===================================================================
-- Register reconciliation
-- ===================================================================

-- The IGV rate as a fraction (parameter 'IGV' holds it in percent); 0 without
-- the parameter.
CREATE OR REPLACE FUNCTION fnRetornarIGV()
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_igv numeric;
BEGIN
    SELECT p.nmonto1 INTO v_igv FROM parametro p WHERE p.cCodParam = 'IGV';
    RETURN coalesce(v_igv, 0) / 100;
END;
$$;

-- Hands a mail to the back office's mail service: sender, recipients (separated
-- by ';'), subject, body.
CREATE OR REPLACE FUNCTION sp_send_cdosysmail(p_de text, p_para text, p_asunto text, p_cuerpo text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF btrim(coalesce(p_para, '')) = '' THEN
        RAISE EXCEPTION 'El correo no tiene destinatarios';
    END IF;
    INSERT INTO ColaCorreo (sRemitente, sDestinatarios, sAsunto, sCuerpo)
    VALUES (btrim(coalesce(p_de, '')), btrim(p_para), coalesce(p_asunto, ''), coalesce(p_cuerpo, ''));
END;
$$;

