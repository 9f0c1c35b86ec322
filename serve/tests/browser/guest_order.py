"""A guest orders two dishes on a phone-sized window of headless Chromium.

Usage: guest_order.py TABLE_URL SHOT_DIR
Prints the names of the dishes ordered, one per line; exits non-zero with the reason on failure.
"""
import os
import sys

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ec
from selenium.webdriver.support.ui import WebDriverWait


def browser():
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=360,640", "--lang=zh-CN", "--no-proxy-server"):
        opts.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


def main(url, shots):
    os.makedirs(shots, exist_ok=True)
    d = browser()
    try:
        wait = WebDriverWait(d, 20)
        d.get(url)
        wait.until(ec.presence_of_element_located((By.CSS_SELECTOR, "#menu .dish .plus")))
        d.save_screenshot(os.path.join(shots, "guest-menu.png"))
        # The first two dishes that can be ordered (a sold-out one has no buttons).
        rows = [r for r in d.find_elements(By.CSS_SELECTOR, "#menu .dish") if r.find_elements(By.CSS_SELECTOR, ".plus")][:2]
        if len(rows) < 2:
            sys.exit("fewer than two dishes can be ordered")
        names = []
        for r in rows:
            plus = r.find_element(By.CSS_SELECTOR, ".plus")
            d.execute_script("arguments[0].scrollIntoView({block: 'center'});", plus)
            plus.click()
            names.append(r.find_element(By.CSS_SELECTOR, ".n").text)
        total = d.find_element(By.ID, "total").text
        if not total.startswith("2 份"):
            sys.exit("cart shows " + total)
        d.save_screenshot(os.path.join(shots, "guest-cart.png"))
        d.find_element(By.ID, "send").click()
        # The page reloads after a sent order and lists it, waiting for a waiter to confirm it. While it
        # reloads any read may fail (element gone, stale, page context destroyed): keep polling.
        reloading = WebDriverWait(d, 20, ignored_exceptions=(WebDriverException,))
        reloading.until(lambda drv: all(n in drv.find_element(By.ID, "orders").text for n in names))
        reloading.until(lambda drv: drv.find_elements(By.CSS_SELECTOR, '#orders .order[data-state="pending"]'))
        d.save_screenshot(os.path.join(shots, "guest-ordered.png"))
        print("\n".join(names))
    finally:
        d.quit()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
