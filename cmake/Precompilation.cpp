// La source vide des cibles qui ne font que précompiler leurs en-têtes.
