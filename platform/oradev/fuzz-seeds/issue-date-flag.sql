select data_emissao_relatorio
  from velko_pec.parametros
  where codigo_empresa = :codigo_empresa