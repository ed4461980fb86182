-- TeskPos demo program folder: demo rows of the local database TeskPos.db.
-- Applied after db/local/schema.sql and db/local/seed.sql.
-- Loader format: each statement ends with a semicolon at the end of a line,
-- comments only with two dashes at line start.
--
-- Placeholders that the demo set-up script replaces (UPDATE Configuracion):
--   sImpresora         device name of the main printer (prn 1)
--   sImpresoraAlterna  device name of the alternate printer (prn 2)
--   PuertoPrinter      raw-job destination of printer 1 (device file,
--                      plain file or CUPS queue)
-- Both printers are set to raw print mode (nFlagCortaPapel = 1,
-- nFlagCortaPapelALT = 1).

-- Settings of the desk: desk 001, warehouse 01, service 10 percent, series
-- B01 / F01, both printers raw. The desk stays closed (empty turn) until the
-- cashier runs the cash opening. The watermarks are 0 so that every report
-- (the Z1 snapshot included) can read them as numbers from the first day.
-- The back-office and customer-server keys stay NULL: VARU.cfg supplies them.
UPDATE Configuracion SET
    Caja = '001',
    Almacen = '01',
    PorcServ = '10',
    SerieBOL = 'B01',
    SerieFAC = 'F01',
    cOpeB = '0',
    cOpeF = '0',
    GAVETA = 'N',
    PRINTER = 'EPSON',
    IdionaSQLServer = 'ENGLISH',
    sImpresora = '__IMPRESORA_1__',
    sImpresoraAlterna = '__IMPRESORA_2__',
    PuertoPrinter = '__PUERTO_IMPRESORA_1__',
    nFlagCortaPapel = 1,
    nFlagCortaPapelALT = 1,
    iCierreCaja = 0,
    cCodiTurno = '',
    nImporApertSol = 0,
    nImporApertDol = 0,
    cOperId = 0,
    cOperIdP = 0;

-- Users: the supervisor admin (profile 1) and the cashier cajero (profile 3, the
-- least one: no users window, no authorisations).
INSERT OR REPLACE INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi, cUserFlag)
VALUES ('admin', 'admin', 1, 'ADMINISTRADOR', 'SISTEMA', 1, 0);
INSERT OR REPLACE INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi, cUserFlag)
VALUES ('cajero', 'cajero', 3, 'PEREZ GARCIA', 'JUAN', 1, 1);

-- Units of measure.
INSERT OR REPLACE INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('UND', 'UNIDAD', 'UND');
INSERT OR REPLACE INTO UnidadMedida (cUndMedid, vDscUndMd, vDscCrta) VALUES ('PAQ', 'PAQUETE', 'PAQ');

-- Products of warehouse 01: entries, tokens (fichas), rides, drinks, food and
-- souvenirs. Prices include IGV and service. Food and drinks bear the service
-- charge (cFlagServicio 1). Short descriptions have at most 10 characters.
INSERT OR REPLACE INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, nActivo, cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl, cFlagCanje, nPuntos, cFlagServicio, cFlagDetracc, vDescProv, cUndSalida, cCodCatalogo, sDescLinea) VALUES
('01', 1, 'ENTRADA ADULTO', 'ENT ADULTO', 25.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '100001', 'ENTRADAS'),
('01', 2, 'ENTRADA NINO', 'ENT NINO', 15.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '100002', 'ENTRADAS'),
('01', 3, 'ENTRADA ADULTO MAYOR', 'ENT MAYOR', 12.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '100003', 'ENTRADAS'),
('01', 4, 'PASE LIBRE TODO EL DIA', 'PASE LIBRE', 60.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '100004', 'ENTRADAS'),
('01', 5, 'FICHA INDIVIDUAL', '1 FICHA', 2.00, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, '', 'UND', '200001', 'FICHAS'),
('01', 6, 'PAQUETE 6 FICHAS', '6 FICHAS', 10.00, 1, 1, 1, 6, 0, 0, 0, 0, 0, 0, '', 'PAQ', '200006', 'FICHAS'),
('01', 7, 'PAQUETE 12 FICHAS', '12 FICHAS', 18.00, 1, 1, 1, 12, 0, 0, 0, 0, 0, 0, '', 'PAQ', '200012', 'FICHAS'),
('01', 8, 'PAQUETE 25 FICHAS', '25 FICHAS', 35.00, 1, 1, 1, 25, 0, 0, 0, 0, 0, 0, '', 'PAQ', '200025', 'FICHAS'),
('01', 9, 'PAQUETE 50 FICHAS', '50 FICHAS', 65.00, 1, 1, 1, 50, 0, 0, 0, 0, 0, 0, '', 'PAQ', '200050', 'FICHAS'),
('01', 10, 'MONTANA RUSA', 'M. RUSA', 8.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '300001', 'JUEGOS'),
('01', 11, 'CARRUSEL', 'CARRUSEL', 4.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '300002', 'JUEGOS'),
('01', 12, 'CARROS CHOCONES', 'CHOCONES', 6.00, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', 'UND', '300003', 'JUEGOS'),
('01', 13, 'AGUA MINERAL 500ML', 'AGUA', 3.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 'DISTRIBUIDORA LIMA', 'UND', '400001', 'BEBIDAS'),
('01', 14, 'GASEOSA 500ML', 'GASEOSA', 4.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 'DISTRIBUIDORA LIMA', 'UND', '400002', 'BEBIDAS'),
('01', 15, 'JUGO DE NARANJA', 'JUGO', 6.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 'DISTRIBUIDORA LIMA', 'UND', '400003', 'BEBIDAS'),
('01', 16, 'CAFE AMERICANO', 'CAFE', 5.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '400004', 'BEBIDAS'),
('01', 17, 'HOT DOG', 'HOT DOG', 7.50, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '500001', 'COMIDAS'),
('01', 18, 'CANCHITA DULCE', 'CANCHITA', 5.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '500002', 'COMIDAS'),
('01', 19, 'SANDWICH DE POLLO', 'SANDWICH', 9.00, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '500003', 'COMIDAS'),
('01', 20, 'HELADO DE VAINILLA', 'HELADO', 4.50, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '500004', 'COMIDAS'),
('01', 21, 'ALGODON DE AZUCAR', 'ALGODON', 3.50, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, '', 'UND', '500005', 'COMIDAS'),
('01', 22, 'POLO DEL PARQUE', 'POLO', 30.00, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 'TEXTIL ANDINA', 'UND', '600001', 'SOUVENIRS'),
('01', 23, 'GORRA DEL PARQUE', 'GORRA', 20.00, 1, 1, 0, 0, 1, 1, 2, 150, 0, 0, 'TEXTIL ANDINA', 'UND', '600002', 'SOUVENIRS'),
('01', 24, 'PELUCHE MASCOTA', 'PELUCHE', 35.00, 1, 1, 0, 0, 1, 1, 2, 300, 0, 0, 'JUGUETES SAC', 'UND', '600003', 'SOUVENIRS');

-- The 24 hot keys, each bound to one product of warehouse 01 (key n shows
-- product n). Labels are the short descriptions.
UPDATE ConfiguracionTeclado
   SET cProdCode = cTeclCode,
       cTeclFlagAsig = '1',
       sTeclDesc = (SELECT p.sProdDescCrta FROM Producto p WHERE p.cAlmaCode = '01' AND p.cProdCode = ConfiguracionTeclado.cTeclCode)
 WHERE cTeclCode BETWEEN 1 AND 24;

-- Ticket header lines, printed in line order.
INSERT OR REPLACE INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (1, 'PARQUE DE DIVERSIONES TESK S.A.C.');
INSERT OR REPLACE INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (2, 'RUC: 20512345678');
INSERT OR REPLACE INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (3, 'AV. LOS JUEGOS 123 - LIMA');
INSERT OR REPLACE INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES (4, 'TELF: (01) 555-1234');

-- Card types of card vouchers.
INSERT OR REPLACE INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA');
INSERT OR REPLACE INTO tipo_tarjeta (cod_tar, descrip) VALUES ('002', 'MASTERCARD');
INSERT OR REPLACE INTO tipo_tarjeta (cod_tar, descrip) VALUES ('003', 'AMERICAN EXPRESS');
INSERT OR REPLACE INTO tipo_tarjeta (cod_tar, descrip) VALUES ('004', 'DINERS CLUB');

-- Numbering rows of factura and boleta, as the first sale would create them
-- (number 0, so the first document is number 1). Both exist from the start,
-- so that the quick screen's shared factura/boleta counter (the boleta row)
-- is there even when the first sale of the desk is a factura.
INSERT OR IGNORE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)
VALUES ('01', 'F01', 0, 0, '', date('now', 'localtime'), 'Serie de la caja');
INSERT OR IGNORE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct, observacion)
VALUES ('02', 'B01', 0, 0, '', date('now', 'localtime'), 'Serie de la caja');

-- Exchange rates of the last days, today included, so that the sales screens
-- open without asking for the rate on the day the demo folder is made.
INSERT OR IGNORE INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES (date('now', 'localtime', '-2 days'), 3.74);
INSERT OR IGNORE INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES (date('now', 'localtime', '-1 days'), 3.75);
INSERT OR IGNORE INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES (date('now', 'localtime'), 3.76);

-- One demo customer with a loyalty card (local copies), for the offline card
-- list of the lookup dialog.
INSERT OR REPLACE INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant, sClieRout, cSincroFlag)
VALUES (1, 1, 'QUISPE MAMANI', 'ROSA', 'JR. LAS FLORES 456', 15, 1, 1, 'LIMA', 'LIMA', 'LIMA', '987654321', 'rosa@example.com', '1990-05-14', date('now', 'localtime'), 1, 0, 0, '', 1);
INSERT OR REPLACE INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, dEmisDate, sUserDesc, dUltOper, IdLocal, dCaduDate)
VALUES ('00000001', 1, 1, date('now', 'localtime'), 'admin', datetime('now', 'localtime'), 1, date('now', 'localtime', '+1 year', '-1 day'));
