# Run by `cmake --install`: writes the desktop entry for the folder the program is installed in
# (the prefix is known only now: --prefix may change it) and puts a copy where the desktop's
# menu finds it. Expects FAT_MENU_DIR (empty: no menu entry).
set(fat_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(fat_entry "${fat_dir}/faturamento.desktop")
file(WRITE "${fat_entry}"
"[Desktop Entry]
Type=Application
Version=1.0
Name=Faturamento no Período
GenericName=Faturamento
Comment=Gera as duplicatas das notas fiscais pendentes do período
Exec=\"${CMAKE_INSTALL_PREFIX}/faturamento\"
Path=${CMAKE_INSTALL_PREFIX}
Icon=${CMAKE_INSTALL_PREFIX}/faturamento.png
Terminal=false
Categories=Office;Finance;
")
message(STATUS "Installing: ${fat_entry}")
if(FAT_MENU_DIR)
  file(INSTALL "${fat_entry}" DESTINATION "${FAT_MENU_DIR}") # file(INSTALL) adds DESTDIR itself
endif()
