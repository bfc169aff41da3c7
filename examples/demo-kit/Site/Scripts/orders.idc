Datasource: SornSQL
Template: orders.htx
SQLStatement: SELECT OrderId, Customer FROM Orders
DefaultParameters: host=SORNSERVER
