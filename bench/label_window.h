// The floor the start-up benchmark measures the program against, in-process and as a
// program of its own: a GTK3 window of the main window's size and place with one label.
#pragma once

#include <gtk/gtk.h>

// The window, not yet shown.
inline GtkWidget* new_label_window() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 363, 470);
  gtk_window_move(GTK_WINDOW(window), 50, 50);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("未播放音乐"));
  return window;
}
